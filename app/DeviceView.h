#pragma once
// What the device session's events change in the main window. The window implements it; the
// calls marked "window thread" are made there, the others on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ButtonSets.h"
#include "app/SnapshotHandOver.h"
#include "dialogs/Dialogs.h"
#include "app/WindowThread.h"
#include "protocol/PictureTable.h"

namespace vexa {

class DeviceView {
public:
  virtual ~DeviceView() = default;

  // The window's thread, its boxes and dialogs (used on that thread), its texts and cache.
  virtual WindowThread& Hand() = 0;
  virtual Dialogs& Boxes() = 0;
  virtual std::string MessageText(int number) const = 0;
  virtual std::string CacheFolder() const = 0;

  // Window thread.
  virtual bool Connected() const = 0;
  virtual void SetConnected(bool connected) = 0;
  // The user has the live view on (the camera button).
  virtual bool LiveViewOn() const = 0;
  // The device has gone: the connection ends and the user is told.
  virtual void DeviceLost() = 0;
  virtual void SetProgress(int value) = 0;
  virtual void ApplyButtons(ButtonSet set) = 0;
  virtual void SetCameraButtonEnabled(bool enabled) = 0;
  virtual void ShowPictureRows(const std::vector<PictureEntry>& entries) = 0;
  // The rows show the pictures by PictureId: the first row of pictureId goes.
  virtual void RemovePictureRowOf(uint32_t pictureId) = 0;
  virtual void ClearPictureRows() = 0;
  // The snapshot has ended: the picture saved to the file the user chose, if any; the camera
  // controls as the live view, when it is still on, has them again.
  virtual void SnapshotEnded(const std::optional<SnapshotHandOver::ToSave>& snapshot) = 0;

  // Any thread.
  // A download has asked for every picture: the cache is filled from the next tick on.
  virtual void DownloadFinished() = 0;
  virtual SnapshotHandOver& Snapshot() = 0;
  // The picture number of the last live frame composed (its zoom code is the snapshot's).
  virtual uint32_t LiveFrameId() const = 0;
  // A live frame (the reply parser's thread): composed for the preview; true when it was.
  virtual bool ComposeLiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) = 0;
};

} // namespace vexa

#pragma once
// What a device session tells its client: the window, the command-line tool, a test. Calls come
// on the session's own threads (the command thread, the reply parser) in the order things
// happen; each returns at once, except the questions, which wait for the answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/PictureTable.h"
#include "protocol/ScanReport.h"

namespace vexa {

// The states a command puts the controls in: busy while it runs, ready for the next, or
// disconnected.
enum class ButtonSet { Busy, Disconnected, Ready };

enum class NoticeKind { Information, Error };

// A numbered message of the client's language, or a fixed text.
struct NoticeText {
  static NoticeText Message(int number) { return {number, {}}; }
  static NoticeText Fixed(std::string text) { return {0, std::move(text)}; }
  int message = 0;
  std::string fixed;
};

class SessionEvents {
public:
  virtual ~SessionEvents() = default;

  // Progress of the running command, 0..100.
  virtual void ProgressChanged(int value) = 0;
  virtual void ButtonsChanged(ButtonSet set) = 0;
  virtual void CameraButtonEnabled(bool enabled) = 0;
  // A device answered the scan (true); the session never reports false: the client ends a
  // connection itself, or learns of a loss through DeviceLost.
  virtual void ConnectionChanged(bool connected) = 0;
  // A connect has tried its ports: which answered, and which it passed over (told before its
  // notice, if any).
  virtual void ScanEnded(const ScanReport& report) = 0;

  // The device's picture list, in its order (the rows of a picture list).
  virtual void PicturesListed(const std::vector<PictureEntry>& entries) = 0;
  // The wait for the picture of row has ended; arrived: it is in the session's downloads.
  virtual void PictureReceived(int row, bool arrived) = 0;
  // Every picture asked for has been asked for; what arrived is in the session's downloads.
  virtual void DownloadFinished() = 0;
  // The picture of row was deleted on the device.
  virtual void PictureDeleted(int row, uint32_t pictureId) = 0;
  // Every picture was deleted on the device; downloadedIds are the pictures that had arrived.
  virtual void AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) = 0;

  virtual void Notice(const NoticeText& text, NoticeKind kind) = 0;
  // The device reports its memory full (the reply parser's thread; never waits).
  virtual void MemoryFull() = 0;
  // The device has gone: the port hung up, failed, or took a write only in part.
  virtual void DeviceLost() = 0;
  // One frame of the live stream (the reply parser's thread); true when it was shown.
  virtual bool LiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) = 0;

  // Questions in the middle of a command; each waits for the user.
  virtual bool ConfirmDeletePicture(uint32_t pictureNumber) = 0;
  virtual bool ConfirmDeleteAll() = 0;
  virtual bool ConfirmSaveSnapshot() = 0;
  // The file a snapshot is saved to; nothing when the user cancels.
  virtual std::optional<std::string> ChooseSnapshotFile(const std::string& proposedName) = 0;
};

} // namespace vexa

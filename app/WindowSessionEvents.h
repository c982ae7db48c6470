#pragma once
// The window's side of the device session: every event is handed to the window thread in order
// and turned there into the window's button sets, list rows and boxes; no call waits for the
// user: whether to save a snapshot is asked on the window thread once it has ended. Device boxes
// are titled "Vadurir Ivovazevuv" and kept on top; a numbered
// message is taken from the current language at the moment its box is shown.
#include <functional>
#include <optional>
#include <string>

#include "app/DeviceView.h"
#include "protocol/SessionEvents.h"

namespace vexa {

constexpr const char* kDeviceBoxCaption = "Vadurir Ivovazevuv";

class WindowSessionEvents : public SessionEvents {
public:
  explicit WindowSessionEvents(DeviceView& view) : view_(view) {}

  void ProgressChanged(int value) override;
  void Connected(const std::string& port) override;
  void ScanEnded(const ScanReport& report) override;
  void PicturesListed(const std::vector<PictureEntry>& entries) override;
  void ListDidNotArrive() override;
  void NothingToDownload() override;
  void DownloadBegan() override;
  // The window takes the pictures from the session when the download has finished.
  void PictureArrived(uint32_t, SharedBytes) override {}
  void PictureMissing(uint32_t) override {}
  void DownloadFinished() override { view_.DownloadFinished(); }
  void PictureDeleted(uint32_t pictureId) override;
  void AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) override;
  void LiveViewBegan() override;
  bool LiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) override;
  void SnapshotBegan() override;
  void SnapshotTaken(SharedBytes jpeg) override;
  void SnapshotCounterFull() override;
  void SnapshotNamed(const std::string& proposedName) override;
  void SnapshotEnded() override;
  void UploadSent() override;
  void UploadEnded() override;
  void MemoryFull() override;
  void DeviceLost() override;

private:
  // Runs change on the window thread, soon; never waits.
  void Post(std::function<void()> change);
  // A command's buttons (and the camera button, when given) apply only while a device is
  // connected: one that ends after the device has gone leaves the disconnected state alone.
  void Buttons(ButtonSet set, std::optional<bool> cameraEnabled = std::nullopt);
  // A device box with OK only: a numbered message, or a fixed text.
  void Tell(int message, BoxIcon icon);
  void TellText(std::string text, BoxIcon icon);
  // Window thread: the save question, then the file; nothing when either is declined.
  std::optional<std::string> AskWhereToSaveSnapshot(const std::string& proposedName);

  DeviceView& view_;
};

} // namespace vexa

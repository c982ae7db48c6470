#pragma once
// The window's side of the device session: every event is handed to the window thread in order
// and applied there; the questions wait for the user's answer. Device boxes are titled
// "Vadurir Ivovazevuv" and kept on top; a numbered message is taken from the current language
// at the moment its box is shown.
#include <QString>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "protocol/SessionEvents.h"

namespace vexa {

class TForm1;

constexpr const char* kDeviceBoxCaption = "Vadurir Ivovazevuv";

class WindowSessionEvents : public SessionEvents {
public:
  explicit WindowSessionEvents(TForm1& form) : form_(form) {}

  void ProgressChanged(int value) override;
  void ButtonsChanged(ButtonSet set) override;
  void CameraButtonEnabled(bool enabled) override;
  void ConnectionChanged(bool connected) override;
  // The window learns what the scan passed over from its notice.
  void ScanEnded(const ScanReport&) override {}
  void PicturesListed(const std::vector<PictureEntry>& entries) override;
  // The window takes the pictures when the download has finished.
  void PictureReceived(int, bool) override {}
  void DownloadFinished() override;
  void PictureDeleted(int row, uint32_t pictureId) override;
  void AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) override;
  void Notice(const NoticeText& text, NoticeKind kind) override;
  void MemoryFull() override;
  void DeviceLost() override;
  bool LiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) override;
  bool ConfirmDeletePicture(uint32_t pictureNumber) override;
  bool ConfirmDeleteAll() override;
  bool ConfirmSaveSnapshot() override;
  std::optional<std::string> ChooseSnapshotFile(const std::string& proposedName) override;

private:
  // Runs change on the window thread, soon; never waits.
  void Post(std::function<void()> change);
  // Message number's text in the current language (window thread).
  std::string MessageText(int number) const;
  // An OK/Cancel box on the window thread; true for OK. Enter presses defaultAnswer.
  bool AskOkCancel(const std::string& caption, const std::function<std::string()>& text,
                   BoxIcon icon, BoxAnswer defaultAnswer = BoxAnswer::Ok);
  // A question before something on the device is deleted: a warning, and Enter refuses.
  bool AskBeforeDeleting(const std::function<std::string()>& text);

  TForm1& form_;
};

} // namespace vexa

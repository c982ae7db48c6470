#include "app/WindowSessionEvents.h"

#include "app/MessageFormat.h"
#include "library/CacheFolder.h"
#include "platform/Environment.h"

namespace vexa {
namespace {

// The window's numbered messages for what the session tells.
constexpr int kNoPicturesMessage = 8;
constexpr int kNoListMessage = 9;
constexpr int kDeleteAllMessage = 10;
constexpr int kUploadSentMessage = 12;
constexpr int kDeleteOneMessage = 13;
constexpr int kConnectedMessage = 14;
constexpr int kNoMicroscopeMessage = 15;
constexpr int kSaveSnapshotMessage = 16;

} // namespace

void WindowSessionEvents::Post(std::function<void()> change) {
  view_.Hand().Post(std::move(change));
}

void WindowSessionEvents::Buttons(ButtonSet set, std::optional<bool> cameraEnabled) {
  Post([this, set, cameraEnabled] {
    if (!view_.Connected()) return;
    view_.ApplyButtons(set);
    if (cameraEnabled) view_.SetCameraButtonEnabled(*cameraEnabled);
  });
}

void WindowSessionEvents::Tell(int message, BoxIcon icon) {
  Post([this, message, icon] {
    view_.Boxes().MessageBox(
        {kDeviceBoxCaption, view_.MessageText(message), icon, BoxButtons::Ok, true});
  });
}

void WindowSessionEvents::TellText(std::string text, BoxIcon icon) {
  Post([this, text = std::move(text), icon] {
    view_.Boxes().MessageBox({kDeviceBoxCaption, text, icon, BoxButtons::Ok, true});
  });
}

void WindowSessionEvents::ProgressChanged(int value) {
  Post([this, value] { view_.SetProgress(value); });
}

// The box first; the window is connected and ready once it is shown.
void WindowSessionEvents::Connected(const std::string&) {
  Tell(kConnectedMessage, BoxIcon::Information);
  Post([this] { view_.SetConnected(true); });
  Buttons(ButtonSet::Ready);
}

// Where ports were passed over the user learns why, rather than that there is no microscope.
void WindowSessionEvents::ScanEnded(const ScanReport& report) {
  if (!report.answered.empty()) return;
  if (const auto passedOver = PassedOverText(report.inUse, report.denied))
    TellText(*passedOver, BoxIcon::Error);
  else Tell(kNoMicroscopeMessage, BoxIcon::Error);
}

void WindowSessionEvents::PicturesListed(const std::vector<PictureEntry>& entries) {
  Post([this, entries] { view_.ShowPictureRows(entries); });
}

void WindowSessionEvents::ListDidNotArrive() { Tell(kNoListMessage, BoxIcon::Error); }

void WindowSessionEvents::NothingToDownload() { Tell(kNoPicturesMessage, BoxIcon::Information); }

void WindowSessionEvents::DownloadBegan() { Buttons(ButtonSet::Busy, false); }

void WindowSessionEvents::PictureDeleted(int row, uint32_t pictureId) {
  Post([this, row, pictureId] {
    DeleteFileIfExists(CacheFileName(view_.CacheFolder(), PictureNumberOf(pictureId)));
    view_.RemovePictureRow(row);
  });
}

void WindowSessionEvents::AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) {
  Post([this, downloadedIds] {
    DeleteCachedPictures(view_.CacheFolder(), downloadedIds);
    view_.ClearPictureRows();
  });
}

// A live view the session resumes after the user has switched it off leaves the buttons alone.
void WindowSessionEvents::LiveViewBegan() {
  Post([this] {
    if (!view_.Connected() || !view_.LiveViewOn()) return;
    view_.ApplyButtons(ButtonSet::Busy);
    view_.SetCameraButtonEnabled(true);
  });
}

bool WindowSessionEvents::LiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) {
  return view_.ComposeLiveFrame(pictureId, jpeg, length);
}

void WindowSessionEvents::SnapshotBegan() { Buttons(ButtonSet::Busy); }

void WindowSessionEvents::SnapshotTaken(SharedBytes jpeg) {
  view_.Snapshot().Keep(std::move(jpeg), view_.LiveFrameNumber());
  Buttons(ButtonSet::Ready);
}

void WindowSessionEvents::SnapshotNamed(const std::string& proposedName) {
  view_.Snapshot().Name(proposedName);
}

// The user is asked whether to save the snapshot, and where, once it has ended; the window then
// saves it and shows the live view's controls again.
void WindowSessionEvents::SnapshotEnded() {
  Post([this] {
    SnapshotHandOver::Taken taken = view_.Snapshot().Take();
    std::optional<SnapshotHandOver::ToSave> toSave;
    if (taken.proposedName) {
      const std::optional<std::string> path = AskWhereToSaveSnapshot(*taken.proposedName);
      if (path && taken.jpeg) toSave = SnapshotHandOver::ToSave{taken.jpeg, taken.pictureNumber, *path};
    }
    view_.SnapshotEnded(toSave);
    view_.Snapshot().End();
  });
}

void WindowSessionEvents::SnapshotCounterFull() { TellText("Image Buffer Full!!", BoxIcon::Error); }

void WindowSessionEvents::UploadSent() { Tell(kUploadSentMessage, BoxIcon::Information); }

void WindowSessionEvents::UploadEnded() { Buttons(ButtonSet::Ready, true); }

void WindowSessionEvents::MemoryFull() { TellText("Memory full", BoxIcon::Error); }

void WindowSessionEvents::DeviceLost() {
  Post([this] { view_.DeviceLost(); });
}

bool WindowSessionEvents::AskOkCancel(const std::string& caption,
                                      const std::function<std::string()>& text, BoxIcon icon,
                                      BoxAnswer defaultAnswer) {
  return view_.Hand().Invoke<bool>(
      [&] {
        BoxRequest request{caption, text(), icon, BoxButtons::OkCancel, true};
        request.defaultAnswer = defaultAnswer;
        return view_.Boxes().MessageBox(request) == BoxAnswer::Ok;
      },
      false);
}

bool WindowSessionEvents::AskBeforeDeleting(const std::function<std::string()>& text) {
  return AskOkCancel(kDeviceBoxCaption, text, BoxIcon::Warning, BoxAnswer::Cancel);
}

bool WindowSessionEvents::ConfirmDeletePicture(uint32_t pictureNumber) {
  return AskBeforeDeleting(
      [&] { return FormatWithNumber(view_.MessageText(kDeleteOneMessage), pictureNumber); });
}

bool WindowSessionEvents::ConfirmDeleteAll() {
  return AskBeforeDeleting(
      [&] { return FormatWithoutArgument(view_.MessageText(kDeleteAllMessage)); });
}

std::optional<std::string> WindowSessionEvents::AskWhereToSaveSnapshot(
    const std::string& proposedName) {
  const BoxRequest question{"Warning", view_.MessageText(kSaveSnapshotMessage), BoxIcon::None,
                            BoxButtons::OkCancel, true};
  if (view_.Boxes().MessageBox(question) != BoxAnswer::Ok) return std::nullopt;
  const auto chosen = ChooseFileToWrite(view_.Boxes(), {"", "", proposedName}, "vexa");
  if (!chosen) return std::nullopt;
  return chosen->path;
}

} // namespace vexa

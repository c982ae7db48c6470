/*
 * Implements the session's event interface for the window. Most events become closures posted
 * through the view's hand in call order. Each posted closure reads the view only when it runs, so
 * it sees the window's state at that moment. LiveFrame, SnapshotTaken and SnapshotNamed act on the
 * calling thread instead; the last two fill the view's snapshot hand-over. That hand-over is a
 * snapshot's shared state: Keep and Name fill it, and the closure posted by SnapshotEnded takes
 * it, asks the user, gives the outcome to the view and ends it.
 */
#include "app/WindowSessionEvents.h"

#include "texts/BuiltInEnglish.h"
#include "texts/MessageCatalogue.h"
#include "texts/MessageFormat.h"
#include "pictures/CacheFolder.h"
#include "os/Environment.h"

namespace vexa {

void WindowSessionEvents::Post(std::function<void()> change) {
  view_.Hand().Post(std::move(change));
}

void WindowSessionEvents::Buttons(ButtonSet set, std::optional<bool> cameraEnabled) {
  // The connection test runs inside the closure, so it judges the state when the buttons are
  // applied, not when the event was raised.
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
  // Posted in this order, SetConnected runs before the Buttons closure, whose Connected test would
  // otherwise drop the Ready set.
  Tell(message::Connected, BoxIcon::Information);
  Post([this] { view_.SetConnected(true); });
  Buttons(ButtonSet::Ready);
}

// Where ports were passed over the user learns why, rather than that there is no microscope.
void WindowSessionEvents::ScanEnded(const ScanReport& report) {
  // A scan in which any port answered needs no box. Only a scan with no answers reports, and it
  // prefers the reason ports were passed over (in use or denied) when PassedOverText gives one.
  if (!report.answered.empty()) return;
  if (const auto passedOver = PassedOverText(report.inUse, report.denied))
    TellText(*passedOver, BoxIcon::Error);
  else Tell(message::NoMicroscope, BoxIcon::Error);
}

void WindowSessionEvents::PicturesListed(const std::vector<PictureEntry>& entries) {
  Post([this, entries] { view_.ShowPictureRows(entries); });
}

void WindowSessionEvents::ListDidNotArrive() { Tell(message::NoPictureList, BoxIcon::Error); }

void WindowSessionEvents::NothingToDownload() { Tell(message::NoPictures, BoxIcon::Information); }

void WindowSessionEvents::DownloadBegan() { Buttons(ButtonSet::Busy, false); }

void WindowSessionEvents::PictureDeleted(uint32_t pictureId) {
  Post([this, pictureId] {
    // The cached file is found from the cache folder and the picture number derived from the id.
    DeleteFileIfExists(CacheFileName(view_.CacheFolder(), PictureNumberOf(pictureId)));
    view_.RemovePictureRowOf(pictureId);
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
  // Not posted: the view composes the frame on the calling thread, and its answer goes straight
  // back to the session.
  return view_.ComposeLiveFrame(pictureId, jpeg, length);
}

void WindowSessionEvents::SnapshotBegan() { Buttons(ButtonSet::Busy); }

void WindowSessionEvents::SnapshotTaken(SharedBytes jpeg) {
  // Stored at once, tagged with the live frame id current now, so it is already in the hand-over
  // when SnapshotEnded's closure later takes it.
  view_.Snapshot().Keep(std::move(jpeg), view_.LiveFrameId());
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
    // Without a proposed name nothing is asked or saved. With one, a declined question or file
    // choice, or a missing picture, leaves toSave empty.
    if (taken.proposedName) {
      const std::optional<std::string> path = AskWhereToSaveSnapshot(*taken.proposedName);
      if (path && taken.jpeg)
        toSave = SnapshotHandOver::ToSave{taken.jpeg, taken.pictureNumber, *path};
    }
    view_.SnapshotEnded(toSave);
    // The hand-over is ended only after the view has been given the outcome.
    view_.Snapshot().End();
  });
}

void WindowSessionEvents::SnapshotCounterFull() {
  TellText(BuiltInEnglishText(EnglishNotice::SnapshotCounterFull), BoxIcon::Error);
}

void WindowSessionEvents::UploadSent() { Tell(message::UploadFinished, BoxIcon::Information); }

void WindowSessionEvents::UploadEnded() { Buttons(ButtonSet::Ready, true); }

void WindowSessionEvents::MemoryFull() {
  TellText(BuiltInEnglishText(EnglishNotice::MemoryFull), BoxIcon::Error);
}

void WindowSessionEvents::DeviceLost() {
  Post([this] { view_.DeviceLost(); });
}

std::optional<std::string> WindowSessionEvents::AskWhereToSaveSnapshot(
    const std::string& proposedName) {
  const BoxRequest question{BuiltInEnglishText(EnglishNotice::SaveSnapshotCaption),
                            view_.MessageText(message::SaveSnapshotQuestion), BoxIcon::None,
                            BoxButtons::OkCancel, true};
  // Any answer other than OK declines.
  if (view_.Boxes().MessageBox(question) != BoxAnswer::Ok) return std::nullopt;
  const auto chosen = ChooseFileToWrite(view_.Boxes(), {"", "", proposedName}, "vexa");
  if (!chosen) return std::nullopt;
  return chosen->path;
}

} // namespace vexa

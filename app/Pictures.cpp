// The pictures: showing the picture of a row with its overlays, the overlay check boxes, Save,
// Save All and the deletions; download, the fill of the cache after it (CacheFilling), and upload.
#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/BuiltInEnglish.h"
#include "app/CacheFilling.h"
#include "app/ImageControl.h"
#include "app/MainWindow.h"
#include "app/PreviewPanel.h"
#include "app/WindowSessionEvents.h"
#include "library/CacheFolder.h"
#include "library/PictureRows.h"
#include "library/SavePictures.h"
#include "platform/Locale.h"
#include "protocol/CalibrationFile.h"
#include "render/Overlays.h"
#include "render/UploadPicture.h"

namespace vexa {
namespace {

constexpr const char* kJpegFilter = "JPEG file (*.jpg)|*.jpg";

} // namespace

void MainWindow::PictureRowClicked() {
  if (SelectedRow() < 0) return;
  stillPreview_->show();
  ShowSelectedPicture();
}

// Shows the picture of the selected row, when that row's picture was downloaded.
void MainWindow::ShowSelectedPicture() {
  const int row = SelectedRow();
  if (row < 0) return;
  const PictureTable listed = session_->ListedPictures();
  const std::optional<PictureEntry> entry = listed.EntryAt(row);
  if (!entry || NodeOfRow(listed, session_->DownloadedPictures(), row) < 0) return;
  const uint32_t id = entry->pictureId;
  state_.shown.currentPictureId = id;
  state_.shown.currentPictureNumber = PictureNumberOf(id);
  ShowStillPicture(CacheFileName(state_.config.cacheFolder, PictureNumberOf(id)));
}

// Loads a cache bitmap into the still preview and draws the overlays the check boxes ask for.
void MainWindow::ShowStillPicture(const std::string& path) {
  std::string error;
  TBitmap still;
  if (!still.LoadFromFile(path, &error)) {
    ShowStandardError(error);
    return;
  }
  still.Canvas().brushColor = clWhite;
  const OverlayChoice choice{magnificationCheck_->isChecked(), rulerCheck_->isChecked()};
  DrawOverlays(still, state_.shown.currentPictureId, choice, UserDecimalSeparator());
  stillPreview_->SetPicture(still.Image());
}

void MainWindow::OverlayCheckClicked() {
  PublishOverlayChoice();
  if (session_->ShowsLiveFrames()) return;
  ShowSelectedPicture();
}

void MainWindow::PublishOverlayChoice() {
  state_.shown.showMagnification = magnificationCheck_->isChecked();
  state_.shown.showRuler = rulerCheck_->isChecked();
}

void MainWindow::SaveClicked() {
  const int row = SelectedRow();
  if (row < 0) return;
  const ImageBuffer downloaded = session_->DownloadedPictures();
  const int node = NodeOfRow(session_->ListedPictures(), downloaded, row);
  if (node < 0) return; // not downloaded: nothing to save
  const uint32_t key = downloaded.KeyAt(node);
  const auto chosen = ChooseFileToWrite(dialogs_, {kJpegFilter, "jpg", PictureName(key)}, "vexa");
  if (!chosen) return;
  std::string error;
  if (!SaveCachedPictureAsJpeg(
          CacheFileName(state_.config.cacheFolder, PictureNumberOf(key)), chosen->path, 60,
          SavedPictureScale(key, LoadCalibrations(CalibrationFilePath())), &error))
    ShowStandardError(error);
}

void MainWindow::SaveAllClicked() {
  const ImageBuffer downloaded = session_->DownloadedPictures();
  if (downloaded.Count() == 0) {
    ShowMessageBox(message::NoPictures, BoxIcon::Information);
    return;
  }
  const auto chosen = dialogs_.SaveFile({kJpegFilter, "jpg", PictureName(downloaded.KeyAt(0))});
  if (!chosen) return;
  if (!MayReplaceSavedPictures(FilesSaveAllReplaces(downloaded, chosen->path))) return;
  std::string error;
  if (!SaveAllPictures(downloaded, state_.config.cacheFolder, chosen->path,
                       LoadCalibrations(CalibrationFilePath()), &error))
    ShowStandardError(error);
}

// Save All writes every picture under its own name: the files it would replace are named
// in one question first.
bool MainWindow::MayReplaceSavedPictures(const std::vector<std::string>& replaced) {
  if (replaced.empty()) return true;
  std::string text = BuiltInEnglishText(EnglishNotice::FilesWouldBeReplaced);
  for (const std::string& path : replaced) text += "\n" + path;
  text += "\n" + BuiltInEnglishText(EnglishNotice::ReplaceThemQuestion);
  BoxRequest question{"vexa", text, BoxIcon::Warning, BoxButtons::OkCancel};
  question.defaultAnswer = BoxAnswer::Cancel;
  return dialogs_.MessageBox(question) == BoxAnswer::Ok;
}

// The delete button and the list's Delete.
void MainWindow::DeleteClicked() { session_->DeletePicture(SelectedRow()); }
void MainWindow::DeleteAllClicked() { session_->DeleteAllPictures(); }

void MainWindow::DownloadClicked() { session_->DownloadAll(); }

// The picture is chosen, read, fitted and shown here while the buttons are busy; the session
// sends it (or, when nothing was chosen, only ends the upload).
void MainWindow::UploadClicked() {
  ApplyButtons(ButtonSet::Busy);
  SetCameraButtonEnabled(false);
  session_->UploadPicture(ChooseUploadPicture());
}

std::vector<uint8_t> MainWindow::ChooseUploadPicture() {
  constexpr int kJpegFilter = 1;
  const auto choice =
      dialogs_.OpenFile({"JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp", "", ""});
  if (!choice) return {};
  // A pipe would block the window and a device file flood it: neither is opened.
  if (const std::optional<std::string> problem = UploadSourceProblem(choice->path)) {
    ShowStandardError(choice->path + ": " + *problem);
    return {};
  }
  TBitmap source;
  if (!LoadUploadSource(choice->path, choice->filterIndex == kJpegFilter, source)) {
    ShowMessageBox(message::UnreadablePicture, BoxIcon::Error);
    return {};
  }
  std::vector<uint8_t> jpeg = ComposeUploadPicture(source);
  preview_->ShowStretched(source);
  return jpeg;
}

void MainWindow::ShowMessageBox(int message, BoxIcon icon) {
  dialogs_.MessageBox({kDeviceBoxCaption, Msg(message).toStdString(), icon, BoxButtons::Ok, true});
}

// The next rows as soon as the window has handled what came meanwhile.
void MainWindow::OnFillCacheTimer() {
  if (cacheFilling_->Step(*session_)) QTimer::singleShot(0, this, [this] { OnFillCacheTimer(); });
}

void MainWindow::SetProgress(int value) { progressBar_->setValue(value); }

void MainWindow::SetCameraButtonEnabled(bool enabled) { cameraButton_->setEnabled(enabled); }

// The rows go in at once: a list of thousands fills in one step.
void MainWindow::ShowPictureRows(const std::vector<PictureEntry>& entries) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(entries.size()));
  for (const PictureEntry& entry : entries) {
    const PictureRow row = RowTexts(entry);
    items.push_back(
        new QTreeWidgetItem({QString::fromStdString(row.name), QString::fromStdString(row.size),
                             QString::fromStdString(row.zoom)}));
  }
  pictureList_->clear();
  pictureList_->addTopLevelItems(items);
}

void MainWindow::RemovePictureRow(int row) { delete pictureList_->takeTopLevelItem(row); }

void MainWindow::ClearPictureRows() { pictureList_->clear(); }

} // namespace vexa

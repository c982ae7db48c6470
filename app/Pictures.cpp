// The pictures: showing the picture of a row with its overlays, the overlay check boxes, Save,
// Save All and the deletions; download, the fill of the cache after it (CacheFilling), and upload.
#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "texts/BuiltInEnglish.h"
#include "app/CacheFilling.h"
#include "app/MainWindow.h"
#include "texts/MessageFormat.h"
#include "app/PicturePane.h"
#include "app/PreviewPanel.h"
#include "app/WindowSessionEvents.h"
#include "pictures/CacheFolder.h"
#include "pictures/PictureRows.h"
#include "pictures/SavePictures.h"
#include "pictures/BmpFile.h"
#include "os/Locale.h"
#include "scale/CalibrationFile.h"
#include "pictures/Overlays.h"
#include "pictures/UploadPicture.h"

namespace vexa {
namespace {

constexpr const char* kJpegFilter = "JPEG file (*.jpg)|*.jpg";

// A row of the picture list carries its picture's PictureId.
constexpr int kPictureIdRole = Qt::UserRole;

} // namespace

void MainWindow::PictureRowClicked() {
  if (!SelectedPictureId()) return;
  stillPreview_->show();
  ShowSelectedPicture();
}

std::optional<uint32_t> MainWindow::SelectedPictureId() const {
  QTreeWidgetItem* item = pictureList_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return item->data(0, kPictureIdRole).toUInt();
}

// The selected picture as the session holds it, when it was downloaded.
std::optional<ListedPicture> MainWindow::SelectedDownloadedPicture() const {
  const std::optional<uint32_t> id = SelectedPictureId();
  if (!id) return std::nullopt;
  std::optional<ListedPicture> picture = session_->ListedPictures().Find(*id);
  if (!picture || !picture->jpeg) return std::nullopt;
  return picture;
}

// Shows the picture of the selected row, when that row's picture was downloaded.
void MainWindow::ShowSelectedPicture() {
  const std::optional<ListedPicture> picture = SelectedDownloadedPicture();
  if (!picture) return;
  const uint32_t id = picture->entry.pictureId;
  state_.shown.currentPictureId = id;
  ShowStillPicture(CacheFileName(state_.config.cacheFolder, PictureNumberOf(id)));
}

// Loads a cache bitmap into the still preview and draws the overlays the check boxes ask for.
void MainWindow::ShowStillPicture(const std::string& path) {
  std::string error;
  QImage still;
  if (!ReadBmp(path, still, &error)) {
    ShowStandardError(error);
    return;
  }
  const OverlayChoice choice{magnificationCheck_->isChecked(), rulerCheck_->isChecked()};
  DrawOverlays(still, state_.shown.currentPictureId, choice, UserDecimalSeparator(),
               kStillTextBackground);
  stillPreview_->SetPicture(still);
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
  const std::optional<ListedPicture> picture = SelectedDownloadedPicture();
  if (!picture) return; // none selected, or not downloaded: nothing to save
  const uint32_t key = picture->entry.pictureId;
  const auto chosen = ChooseFileToWrite(dialogs_, {kJpegFilter, "jpg", PictureName(key)}, "vexa");
  if (!chosen) return;
  std::string error;
  if (!SaveCachedPictureAsJpeg(
          CacheFileName(state_.config.cacheFolder, PictureNumberOf(key)), chosen->path, 60,
          SavedPictureScale(key, LoadCalibrations(CalibrationFilePath())), &error))
    ShowStandardError(error);
}

void MainWindow::SaveAllClicked() {
  const std::vector<uint32_t> downloaded = session_->ListedPictures().DownloadedIds();
  if (downloaded.empty()) {
    ShowMessageBox(message::NoPictures, BoxIcon::Information);
    return;
  }
  const auto chosen = dialogs_.SaveFile({kJpegFilter, "jpg", PictureName(downloaded.front())});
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

// The delete button and the list's Delete: the user is asked by the picture's number first.
void MainWindow::DeleteClicked() {
  const std::optional<uint32_t> id = SelectedPictureId();
  if (!id) return;
  if (!AskBeforeDeleting(FormatWithNumber(MessageText(message::DeleteOneQuestion), PictureNumberOf(*id))))
    return;
  session_->DeletePicture(*id);
}

void MainWindow::DeleteAllClicked() {
  if (!AskBeforeDeleting(FormatWithoutArgument(MessageText(message::DeleteAllQuestion)))) return;
  session_->DeleteAllPictures();
}

// A device box with OK and Cancel, a warning, where Enter refuses; true for OK.
bool MainWindow::AskBeforeDeleting(const std::string& text) {
  BoxRequest question{kDeviceBoxCaption, text, BoxIcon::Warning, BoxButtons::OkCancel, true};
  question.defaultAnswer = BoxAnswer::Cancel;
  return dialogs_.MessageBox(question) == BoxAnswer::Ok;
}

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
  QImage source;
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
    auto* item =
        new QTreeWidgetItem({QString::fromStdString(row.name), QString::fromStdString(row.size),
                             QString::fromStdString(row.zoom)});
    item->setData(0, kPictureIdRole, QVariant::fromValue(entry.pictureId));
    items.push_back(item);
  }
  pictureList_->clear();
  pictureList_->addTopLevelItems(items);
}

void MainWindow::RemovePictureRowOf(uint32_t pictureId) {
  for (int row = 0; row < pictureList_->topLevelItemCount(); ++row) {
    if (pictureList_->topLevelItem(row)->data(0, kPictureIdRole).toUInt() != pictureId) continue;
    delete pictureList_->takeTopLevelItem(row);
    return;
  }
}

void MainWindow::ClearPictureRows() { pictureList_->clear(); }

} // namespace vexa

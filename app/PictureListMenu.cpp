// The picture list: showing the picture of a row with its overlays, the overlay check boxes,
// Save, Save All and the delete requests; the download and upload buttons.
#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "app/ImageControl.h"
#include "app/Unit1.h"
#include "library/CacheFolder.h"
#include "library/FillCache.h"
#include "library/PictureRows.h"
#include "library/SavePictures.h"
#include "platform/Locale.h"
#include "protocol/CmdProcThread.h"
#include "protocol/DeviceBoxes.h"
#include "render/Overlays.h"

namespace vexa {
namespace {

// Save and Save All both pass this filter to the save dialog: a description and a pattern,
// separated by '|'.
constexpr const char* kJpegFilter = "JPEG file (*.jpg)|*.jpg";

} // namespace

// Without a selected row nothing happens. Otherwise Image4 is shown even when the row's picture
// was not downloaded, and it then keeps whatever it held before.
void TForm1::ListView1Click() {
  if (SelectedRow() < 0) return;
  Image4->show();
  ShowSelectedPicture();
}

// Shows the picture of the selected row, when that row's picture was downloaded.
void TForm1::ShowSelectedPicture() {
  const int row = SelectedRow();
  if (row < 0) return;
  const DeviceExchange& device = state_.device;
  // NodeOfRow is negative when the row's picture is not among the downloaded pictures. Then
  // neither the current id nor the picture changes.
  if (NodeOfRow(device.pictureTable, device.downloadedPictures, row) < 0) return;
  const uint32_t id = device.pictureTable.entries[row].pictureId;
  // DrawOverlays reads currentPictureId inside ShowStillPicture, so the id must be stored before
  // the call.
  state_.device.currentPictureId = id;
  state_.device.currentPictureNumber = PictureNumberOf(id);
  ShowStillPicture(CacheFileName(state_.config.cacheFolder, PictureNumberOf(id)));
}

// Loads a cache bitmap into Image4 and draws the overlays the check boxes ask for.
void TForm1::ShowStillPicture(const std::string& path) {
  std::string error;
  TBitmap still;
  // When the bitmap cannot be loaded, the error is shown and Image4 keeps its previous picture.
  if (!still.LoadFromFile(path, &error)) {
    ShowStandardError(error);
    return;
  }
  still.Canvas().brushColor = clWhite;
  // Magnification comes first and the ruler second: CheckBox2 is magnification and CheckBox1 is
  // the ruler, matching PublishOverlayChoice.
  DrawOverlays(still, state_.device.currentPictureId, {CheckBox2->isChecked(), CheckBox1->isChecked()},
               UserDecimalSeparator());
  Image4->SetPicture(still.Image());
}

// The choice is published before the early return, so it reaches the live frames too. While
// showLiveFrames is set, the still picture is not redrawn.
void TForm1::CheckBoxClick() {
  PublishOverlayChoice();
  if (state_.device.state.showLiveFrames.load()) return;
  ShowSelectedPicture();
}

void TForm1::CheckBox1Click() { CheckBoxClick(); }
void TForm1::CheckBox2Click() { CheckBoxClick(); }

void TForm1::PublishOverlayChoice() {
  state_.device.showMagnification = CheckBox2->isChecked();
  state_.device.showRuler = CheckBox1->isChecked();
}

void TForm1::SaveBtnClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const DeviceExchange& device = state_.device;
  const int node = NodeOfRow(device.pictureTable, device.downloadedPictures, row);
  if (node < 0) return;  // not downloaded: nothing to save
  // The proposed file name comes from the picture's key, and the cache file is found by the
  // picture number within that key.
  const uint32_t key = device.downloadedPictures.KeyAt(node);
  const auto chosen = dialogs_.SaveFile({kJpegFilter, "jpg", SavedPictureName(key)});
  if (!chosen) return;
  std::string error;
  if (!SaveCachedPictureAsJpeg(CacheFileName(state_.config.cacheFolder, PictureNumberOf(key)),
                               chosen->path, 60, &error))
    ShowStandardError(error);
}

void TForm1::SaveAllBtnClick() {
  const ImageBuffer& downloaded = state_.device.downloadedPictures;
  // With no downloaded pictures, an information box is shown and no file dialog opens.
  if (downloaded.Count() == 0) {
    ShowMessageBox(8, BoxIcon::Information);
    return;
  }
  // The first downloaded picture's name is only the dialog's proposal. SaveAllPictures receives
  // the chosen path together with the whole buffer.
  const auto chosen = dialogs_.SaveFile({kJpegFilter, "jpg", SavedPictureName(downloaded.KeyAt(0))});
  if (!chosen) return;
  std::string error;
  if (!SaveAllPictures(downloaded, state_.config.cacheFolder, chosen->path, &error))
    ShowStandardError(error);
}

// The delete button and the Delete menu item send the same request.
void TForm1::DelBtnClick() { RequestCommand(ReqDeleteSelected); }
void TForm1::Delete1Click() { RequestCommand(ReqDeleteSelected); }
void TForm1::DelAllBtnClick() { RequestCommand(ReqDeleteAll); }

// Unlike the other buttons, which call RequestCommand, the download sets the request, stops live
// frames and turns on collectDownloads itself. All three are written before the command thread is
// resumed.
void TForm1::DownloadBtnClick() {
  state_.device.commandRequest = ReqDownloadAll;
  state_.device.state.showLiveFrames = false;
  state_.device.state.collectDownloads = true;
  cmdProcThread_->Resume();
}

void TForm1::UploadBtnClick() { RequestCommand(ReqUpload); }

void TForm1::ShowMessageBox(int message, BoxIcon icon) {
  dialogs_.MessageBox({kDeviceBoxCaption, Msg(message).toStdString(), icon, BoxButtons::Ok, true});
}

void TForm1::Timer2Timer() {
  // The window is passed for both of the last two links. FillCache then runs on each tick of
  // Timer2.
  FillCacheLinks links{state_.device.state,       state_.device.pictureTable,
                       state_.device.downloadedPictures, state_.config.cacheFolder,
                       state_.rendering.previewPicture, state_.rendering.renderScratch,
                       *this, *this};
  FillCache(links);
}

void TForm1::SetProgress(int value) { ProgressBar1->setValue(value); }
void TForm1::ShowDownloadFinished() { ShowMessageBox(7, BoxIcon::Information); }
void TForm1::ShowDownloadProblems(const std::vector<std::string>& problems) {
  // Each problem goes on its own line under the heading, shown in one error box.
  std::string text = "These pictures could not be downloaded:";
  for (const std::string& problem : problems) text += "\n" + problem;
  dialogs_.MessageBox({kDeviceBoxCaption, text, BoxIcon::Error, BoxButtons::Ok, true});
}
void TForm1::DownloadReady() {
  // When the device is disconnected, the buttons and the camera button are left as they are.
  if (!connected_) return;  // the device has gone meanwhile
  ApplyButtons(ButtonSet::Ready);
  CameraBtn->setEnabled(true);
}

} // namespace vexa

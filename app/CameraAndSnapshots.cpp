// Camera and snapshots: the camera and snapshot buttons, the frame timer, saving a snapshot, and
// composing the live frames the session hands over. The session keeps the live view going.
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/Glyphs.h"
#include "app/MainWindow.h"
#include "app/PicturePane.h"
#include "app/PreviewPanel.h"
#include "pictures/CacheFolder.h"
#include "pictures/SavePictures.h"
#include "os/Environment.h"
#include "os/Paths.h"
#include "pictures/PictureDrawing.h"
#include "scale/CalibrationFile.h"
#include "pictures/LiveFrame.h"
#include "pictures/RenderAndCache.h"

namespace vexa {

void MainWindow::CameraClicked() {
  if (!liveViewOn_) {
    session_->StartLiveView();
    SetCameraGlyph(false);
    snapshotButton_->setEnabled(true);
    pictureList_->setEnabled(false);
    liveViewOn_ = true;
    UpdateMeasureActions();
    stillPreview_->hide();
    RunFrameTimer();
    return;
  }
  SwitchLiveViewOff();
  ApplyButtons(ButtonSet::Ready);
}

// The running live view sees the stop within 100 ms and sends LiveStop.
void MainWindow::SwitchLiveViewOff() {
  session_->StopLiveView();
  SetCameraGlyph(true);
  snapshotButton_->setEnabled(false);
  pictureList_->setEnabled(true);
  liveViewOn_ = false;
  UpdateMeasureActions();
}

// The session pauses the stream, takes the snapshot and resumes the stream; the window asks
// whether to save it once it has ended (SnapshotEnded).
void MainWindow::SnapshotClicked() {
  snapshotHandOver_.Begin();
  RunFrameTimer();
  session_->TakeSnapshot();
  SetCameraGlyph(true);
  snapshotButton_->setEnabled(false);
}

void MainWindow::SetCameraGlyph(bool streamOff) {
  SetGlyphFromFile(cameraButton_, streamOff ? "\\Camera-On.bmp" : "\\Camera-Off.bmp");
}

// A running timer is left alone, so that its ticks keep their pace.
void MainWindow::RunFrameTimer() {
  if (!frameTimer_->isActive()) frameTimer_->start();
}

// Frames still on the line after the live view has stopped are shown as they come: each one
// composed wakes the timer again (ComposeLiveFrame).
void MainWindow::OnFrameTimer() {
  const bool shown = ShowNextFrame();
  if (!shown && !liveViewOn_) frameTimer_->stop();
}

// The next finished live frame, if one waits, into the preview; live frames are never shown
// enlarged.
bool MainWindow::ShowNextFrame() {
  const auto slot = state_.rendering.frameRing->AdvanceDisplay();
  if (!slot) return false;
  if (resetPreviewGeometry_.exchange(false)) ResetPreviewGeometry();
  DrawPicture(state_.rendering.previewPicture, {0, 0}, state_.rendering.frameRing->Slot(*slot));
  preview_->PreviewChanged();
  return true;
}

void MainWindow::ResetPreviewGeometry() {
  QRect geometry = livePreview_->geometry();
  if (geometry.width() != kPanelWidth)
    geometry.setRect(0, geometry.top(), kPanelWidth, geometry.height());
  if (geometry.height() != kPanelHeight)
    geometry.setRect(geometry.left(), 0, geometry.width(), kPanelHeight);
  livePreview_->setGeometry(geometry);
}

// Nothing to save when no file was chosen or no snapshot picture arrived. The camera controls
// come back only while the live view is on (a device lost meanwhile has switched it off).
void MainWindow::SnapshotEnded(const std::optional<SnapshotHandOver::ToSave>& snapshot) {
  if (snapshot) SaveLastSnapshot(*snapshot);
  if (!liveViewOn_ || !session_->PortOpen()) return;
  SetCameraGlyph(false);
  pictureList_->setEnabled(false);
  snapshotButton_->setEnabled(true);
}

// The snapshot, zoom-corrected as the preview shows it, as a JPEG of quality 90 carrying the
// scale of its zoom code as its density. It is rendered through a bitmap file of its own, never
// a downloaded picture's cache file.
void MainWindow::SaveLastSnapshot(const SnapshotHandOver::ToSave& snapshot) {
  const uint32_t id = snapshot.pictureNumber;
  const std::string cacheFile = SnapshotFileName(state_.config.cacheFolder);
  const RenderResult rendered = RenderAndCache(*snapshot.jpeg, id, state_.rendering.previewPicture,
                                               *preview_, cacheFile, state_.rendering.renderScratch);
  std::string error = rendered.error;
  const PictureScale scale = SavedPictureScale(id, LoadCalibrations(CalibrationFilePath()));
  if (!rendered.ok || !SaveCachedPictureAsJpeg(cacheFile, snapshot.path, 90, scale, &error))
    ShowStandardError(error);
  DeleteFileIfExists(cacheFile);
}

bool MainWindow::ComposeLiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) {
  if (!liveFrames_ || !vexa::ComposeLiveFrame(*liveFrames_, pictureId, jpeg, length)) return false;
  window_.Post([this] { RunFrameTimer(); });
  return true;
}

} // namespace vexa

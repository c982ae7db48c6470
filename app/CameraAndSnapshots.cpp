// Camera and snapshots: the camera and snapshot buttons, the frame timer and the live-view
// keeper, saving a snapshot, and composing the live frames the session hands over.
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/Glyphs.h"
#include "app/MainWindow.h"
#include "app/PicturePane.h"
#include "app/PreviewPanel.h"
#include "library/CacheFolder.h"
#include "library/SavePictures.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/PictureDrawing.h"
#include "protocol/CalibrationFile.h"
#include "render/LiveFrame.h"
#include "render/RenderAndCache.h"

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

void MainWindow::SnapshotClicked() {
  snapshotSequence_.Start();
  RunFrameTimer();
  session_->StopLiveView();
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
  snapshotSequence_.Tick(*this);
  if (!shown && !liveViewOn_ && !snapshotSequence_.Pending()) frameTimer_->stop();
}

// The live-view keeper: during a snapshot sequence it only resumes the command thread.
void MainWindow::OnKeeperTimer() {
  if (!liveViewOn_) return;
  session_->KeepLiveView(!snapshotSequence_.Pending());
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

void MainWindow::RequestSnapshot() {
  snapshotHandOver_.Begin();
  session_->TakeSnapshot();
}

bool MainWindow::SnapshotBusy() { return snapshotHandOver_.Busy(); }

// Nothing to save when no file was chosen or no snapshot picture arrived.
void MainWindow::SaveSnapshotIfRequested() {
  if (const auto snapshot = snapshotHandOver_.TakeToSave()) SaveLastSnapshot(*snapshot);
}

// The snapshot, zoom-corrected as the preview shows it, as a JPEG of quality 90 carrying the
// scale of its zoom code as its density. It is rendered through a bitmap file of its own, never
// a downloaded picture's cache file.
void MainWindow::SaveLastSnapshot(const SnapshotHandOver::ToSave& snapshot) {
  const uint32_t id = state_.shown.liveFrameId;
  const std::string cacheFile = SnapshotFileName(state_.config.cacheFolder);
  const RenderResult rendered = RenderAndCache(*snapshot.jpeg, id, state_.rendering.previewPicture,
                                               *preview_, cacheFile, state_.rendering.renderScratch);
  std::string error = rendered.error;
  const PictureScale scale = SavedPictureScale(id, LoadCalibrations(CalibrationFilePath()));
  if (!rendered.ok || !SaveCachedPictureAsJpeg(cacheFile, snapshot.path, 90, scale, &error))
    ShowStandardError(error);
  DeleteFileIfExists(cacheFile);
}

// A device lost meanwhile has closed the port: nothing to restart then.
void MainWindow::RestartLiveView() {
  if (!session_->PortOpen()) return;
  session_->StartLiveView();
  SetCameraGlyph(false);
  pictureList_->setEnabled(false);
  snapshotButton_->setEnabled(true);
}

bool MainWindow::ComposeLiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) {
  if (!liveFrames_ || !vexa::ComposeLiveFrame(*liveFrames_, pictureId, jpeg, length)) return false;
  window_.Post([this] { RunFrameTimer(); });
  return true;
}

} // namespace vexa

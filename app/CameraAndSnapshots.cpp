// Camera and snapshots: the camera and snapshot buttons, the three timers' live-view work,
// saving a snapshot, and composing the live frames the session hands over.
#include <QPushButton>
#include <QTreeWidget>

#include "app/Glyphs.h"
#include "app/ImageControl.h"
#include "app/Unit1.h"
#include "library/CacheFolder.h"
#include "library/SavePictures.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "render/LiveFrame.h"
#include "render/RenderAndCache.h"

namespace vexa {

void TForm1::CameraBtnClick() {
  if (!liveViewOn_) {
    session_->StartLiveView();
    SetCameraGlyph(false);
    SnapShotBtn->setEnabled(true);
    ListView1->setEnabled(false);
    liveViewOn_ = true;
    Image4->hide();
    return;
  }
  SwitchLiveViewOff();
  ApplyButtons(ButtonSet::Ready);
}

// The running live view sees the stop within 100 ms and sends LiveStop.
void TForm1::SwitchLiveViewOff() {
  session_->StopLiveView();
  SetCameraGlyph(true);
  SnapShotBtn->setEnabled(false);
  ListView1->setEnabled(true);
  liveViewOn_ = false;
}

void TForm1::SnapShotBtnClick() {
  snapshotSequence_.Start();
  session_->StopLiveView();
  SetCameraGlyph(true);
  SnapShotBtn->setEnabled(false);
}

void TForm1::SetCameraGlyph(bool streamOff) {
  SetGlyphFromFile(CameraBtn, streamOff ? "\\Camera-On.bmp" : "\\Camera-Off.bmp");
}

void TForm1::Timer1Timer() {
  ShowNextFrame();
  snapshotSequence_.Tick(*this);
}

// The live-view keeper: during a snapshot sequence it only resumes the command thread.
void TForm1::Timer3Timer() {
  if (!liveViewOn_) return;
  session_->KeepLiveView(!snapshotSequence_.Pending());
}

// The next finished live frame, if one waits, into the preview; live frames are never shown
// enlarged.
void TForm1::ShowNextFrame() {
  const auto slot = state_.rendering.frameRing->AdvanceDisplay();
  if (!slot) return;
  if (resetPreviewGeometry_.exchange(false)) ResetPreviewGeometry();
  state_.rendering.previewPicture.Canvas().Draw(0, 0, state_.rendering.frameRing->Slot(*slot));
  PreviewChanged();
}

void TForm1::ResetPreviewGeometry() {
  QRect geometry = Image3->geometry();
  if (geometry.width() != kPanelWidth) geometry.setRect(0, geometry.top(), kPanelWidth, geometry.height());
  if (geometry.height() != kPanelHeight) geometry.setRect(geometry.left(), 0, geometry.width(), kPanelHeight);
  Image3->setGeometry(geometry);
}

void TForm1::RequestSnapshot() {
  snapshotHandOver_.Begin();
  session_->TakeSnapshot();
}

bool TForm1::SnapshotBusy() { return snapshotHandOver_.Busy(); }

// Nothing to save when no file was chosen or no snapshot picture arrived.
void TForm1::SaveSnapshotIfRequested() {
  if (const auto snapshot = snapshotHandOver_.TakeToSave()) SaveLastSnapshot(*snapshot);
}

// The snapshot, zoom-corrected as the preview shows it, as a JPEG of quality 90. It is rendered
// through a bitmap file of its own, never a downloaded picture's cache file.
void TForm1::SaveLastSnapshot(const SnapshotHandOver::ToSave& snapshot) {
  TMemoryStream data(snapshot.jpeg->data(), snapshot.jpeg->size());
  const uint32_t id = state_.shown.currentPictureNumber;
  const std::string cacheFile = SnapshotFileName(state_.config.cacheFolder);
  const RenderResult rendered =
      RenderAndCache(data, id, state_.rendering.previewPicture, *this, cacheFile,
                     state_.rendering.renderScratch);
  std::string error = rendered.error;
  if (!rendered.ok || !SaveCachedPictureAsJpeg(cacheFile, snapshot.path, 90, &error)) ShowStandardError(error);
  DeleteFileIfExists(cacheFile);
}

// A device lost meanwhile has closed the port: nothing to restart then.
void TForm1::RestartLiveView() {
  if (!session_->PortOpen()) return;
  session_->StartLiveView();
  SetCameraGlyph(false);
  ListView1->setEnabled(false);
  SnapShotBtn->setEnabled(true);
}

bool TForm1::ComposeLiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) {
  return liveFrames_ && vexa::ComposeLiveFrame(*liveFrames_, pictureId, jpeg, length);
}

} // namespace vexa

/*
 * Simulates the camera's view of a specimen. Key presses pan the centre, recentre it, zoom out or
 * in, or toggle a lock that records the current view in frozen_. LiveFrame renders and
 * JPEG-encodes the shown view with the live-view enlargement, and keeps those bytes until the size
 * or the shown view changes. Snapshot renders afresh on each call without that enlargement.
 */
#include "sim/CameraView.h"

#include "sim/JpegPicture.h"
#include "sim/ZoomSteps.h"

namespace vexa::sim {

namespace {

// One arrow press moves the view by this share of the field's width.
constexpr double kPanShare = 0.125;

bool SameView(const SpecimenView& a, const SpecimenView& b) {
  return a.centreX == b.centreX && a.centreY == b.centreY && a.zoomCode == b.zoomCode;
}

} // namespace

void CameraView::Press(PacketCode key) {
  // The step is an eighth of kLowestFieldWidthUm divided by the zoom code's ZoomScale, so a press
  // pans less at higher zoom.
  double step = kLowestFieldWidthUm / ZoomScale(view_.zoomCode) * kPanShare;
  switch (key) {
    case PacketCode::Key1: Pan(0, -step); break;
    case PacketCode::Key2: Pan(-step, 0); break;
    // Recentres both coordinates to 0 and keeps the zoom code.
    case PacketCode::Key3: view_.centreX = view_.centreY = 0; break;
    case PacketCode::Key4: Pan(step, 0); break;
    case PacketCode::Key5: Pan(0, step); break;
    case PacketCode::Key6: view_.zoomCode = ZoomOutFrom(view_.zoomCode); break;
    case PacketCode::Key7:
      locked_ = !locked_;
      // The view is recorded on every toggle, both when locking and when unlocking.
      frozen_ = view_;
      break;
    case PacketCode::Key8: view_.zoomCode = ZoomInFrom(view_.zoomCode); break;
    default: break;
  }
}

void CameraView::Pan(double dx, double dy) {
  view_.centreX += dx;
  view_.centreY += dy;
}

const std::vector<uint8_t>& CameraView::LiveFrame(int width, int height) {
  const SpecimenView& shown = Shown();
  // An empty cache means nothing has been rendered yet; the centres are compared as exact doubles.
  bool fresh = !cached_.empty() && width == cachedWidth_ && height == cachedHeight_ &&
               SameView(shown, cachedView_);
  if (!fresh) {
    cached_ = EncodeDevicePicture(
        RenderSpecimen(seed_, shown, width, height, LiveViewEnlargement(shown.zoomCode)));
    cachedView_ = shown;
    cachedWidth_ = width;
    cachedHeight_ = height;
  }
  // The reference stays valid until a later call renders again and replaces cached_.
  return cached_;
}

std::vector<uint8_t> CameraView::Snapshot(int width, int height) const {
  return EncodeDevicePicture(RenderSpecimen(seed_, Shown(), width, height));
}

} // namespace vexa::sim

/*
 * Composes live frames on the writer side of a FrameRing and hands the window thread its next
 * slot. A decoded frame is stretched into the write slot, its id is published and the bare frame
 * is kept only when overlays will be drawn. The overlays are drawn next, and only then does the
 * write position move, which publishes the finished slot to the reader.
 */
#include "pictures/LiveFrame.h"

#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "pictures/Overlays.h"

namespace vexa {
namespace {

OverlayChoice PublishedChoice(const LiveFrameLinks& links) {
  return {links.showMagnification.load(std::memory_order_acquire),
          links.showRuler.load(std::memory_order_acquire)};
}

} // namespace

bool ComposeLiveFrame(LiveFrameLinks& links, uint32_t pictureId, const uint8_t* data,
                      uint32_t length) {
  QImage& frame = links.decodedFrame;
  // Device frames are capped at kMaxDevicePicturePixels, far below the general decode limit.
  const JpegDecoding deviceFrame{kMaxDevicePicturePixels};
  if (!DecodeJpegReusing(frame, data, length, nullptr, deviceFrame)) return false;
  // Runs only after a successful decode, so a dropped frame leaves the preview geometry alone.
  if (links.resetPreviewGeometry) links.resetPreviewGeometry();

  const int position = links.ring.WritePosition();
  QImage& slot = links.ring.Slot(position);
  StretchNearest(slot, QRect(0, 0, FrameRing::kWidth, FrameRing::kHeight), frame);
  links.liveFrameId.store(pictureId, std::memory_order_release);
  const OverlayChoice choice = PublishedChoice(links);
  links.ring.KeepBare(position, choice.magnification || choice.ruler ? slot : QImage());
  DrawOverlays(slot, pictureId, choice, links.decimalSeparator, kLiveTextBackground,
               &links.overlayTexts);
  links.ring.AdvanceWrite();
  return true;
}

std::optional<int> ShowNextFrame(FrameRing& ring) { return ring.AdvanceDisplay(); }

} // namespace vexa

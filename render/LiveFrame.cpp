/*
 * Turns one JPEG picture from the device into the next frame of a display ring. The picture is
 * decoded into a bitmap that is reused for every frame, then stretched into the ring's write slot.
 * The code then publishes the picture id and, when an overlay is chosen, keeps a copy of the slot
 * without overlays. Overlays are drawn over the slot last, and only then does the ring move on.
 * ShowNextFrame moves the display side of the ring.
 */
#include "render/LiveFrame.h"

#include "render/JpegCodec.h"
#include "render/Overlays.h"

namespace vexa {
namespace {

OverlayChoice PublishedChoice(const LiveFrameLinks& links) {
  return {links.showMagnification.load(std::memory_order_acquire),
          links.showRuler.load(std::memory_order_acquire)};
}

} // namespace

bool ComposeLiveFrame(LiveFrameLinks& links, uint32_t pictureId, const uint8_t* data,
                      uint32_t length) {
  TBitmap& frame = links.decodedFrame;
  const JpegDecoding deviceFrame{kMaxDevicePicturePixels};
  // A picture that fails to decode returns false before the ring is touched, so the write slot and
  // write position stay as they were.
  if (!DecodeJpegReusing(frame, data, length, nullptr, deviceFrame)) return false;
  if (links.resetPreviewGeometry) links.resetPreviewGeometry();

  const int position = links.ring.WritePosition();
  TBitmap& slot = links.ring.Slot(position);
  slot.Canvas().StretchDraw({0, 0, FrameRing::kWidth, FrameRing::kHeight}, frame);
  links.liveFrameId.store(pictureId, std::memory_order_release);
  // The flags are read once, so the kept bare copy and the drawn overlays follow the same choice
  // even if the flags change meanwhile.
  const OverlayChoice choice = PublishedChoice(links);
  // The slot is kept before any overlay is drawn; when no overlay is chosen, an empty image is
  // kept instead of a copy.
  links.ring.KeepBare(position, choice.magnification || choice.ruler ? slot.Image() : QImage());
  // The black brush is the background the overlay text is set on.
  slot.Canvas().brushColor = clBlack;
  DrawOverlays(slot, pictureId, choice, links.decimalSeparator);
  // The write position moves only after the overlays are drawn, so the slot is complete before the
  // ring moves on to the next slot.
  links.ring.AdvanceWrite();
  return true;
}

std::optional<int> ShowNextFrame(FrameRing& ring) { return ring.AdvanceDisplay(); }

} // namespace vexa

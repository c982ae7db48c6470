#pragma once
// The two ends of the live view's FrameRing: composing a received frame with its overlays on
// the reply-parser thread, and taking the next finished frame on the window thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "pictures/FrameRing.h"
#include "pictures/TextBoxes.h"

namespace vexa {

// What composing a live frame reads and writes besides the frame itself.
struct LiveFrameLinks {
  FrameRing& ring;
  // The whole id of the last composed frame, zoom code included.
  std::atomic<uint32_t>& liveFrameId;
  // Published copies of the two overlay check boxes.
  std::atomic<bool>& showMagnification;
  std::atomic<bool>& showRuler;
  char decimalSeparator;
  // Hands the reset of the live preview's geometry (0, 0, 320 x 240) to the window thread; may
  // be empty.
  std::function<void()> resetPreviewGeometry;
  // The last decoded frame, whose pixels the next frame reuses.
  QImage decodedFrame{};
  // The overlay texts of the last frames, drawn again on every frame.
  TextBoxes overlayTexts{};
};

// Decodes the JPEG frame, stretches it over the slot at the write position, keeps it bare beside
// the slot when overlays are chosen (FrameRing::Bare), draws the chosen overlays and moves the write position on (when the ring is full it stays, and the next frame
// is drawn over this one). A frame that does not decode is dropped: false, and nothing changes.
bool ComposeLiveFrame(LiveFrameLinks& links, uint32_t pictureId, const uint8_t* data,
                      uint32_t length);

// The slot to show next, which becomes the display position; none when no finished frame waits.
std::optional<int> ShowNextFrame(FrameRing& ring);

} // namespace vexa

/*
 * Moves the ring's two positions. Each side computes its next slot modulo kSlots and refuses to
 * step onto the other side's position, so the writer and the reader never work on the same slot.
 */
#include "pictures/FrameRing.h"

#include "pictures/PictureDrawing.h"

namespace vexa {

FrameRing::FrameRing() {
  for (QImage& slot : slots_) slot = BlackPicture(kWidth, kHeight, QImage::Format_RGB32);
}

bool FrameRing::AdvanceWrite() {
  const int next = (write_.load(std::memory_order_relaxed) + 1) % kSlots;
  if (next == display_.load(std::memory_order_acquire)) return false;
  write_.store(next, std::memory_order_release);
  return true;
}

std::optional<int> FrameRing::AdvanceDisplay() {
  const int next = (display_.load(std::memory_order_relaxed) + 1) % kSlots;
  if (next == write_.load(std::memory_order_acquire)) return std::nullopt;
  display_.store(next, std::memory_order_release);
  return next;
}

} // namespace vexa

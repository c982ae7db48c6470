#pragma once
// FrameRing: the ring of live frames between the reply parser (the one writer) and the window
// thread (the one reader). The write position never equals the display position, so no slot is
// drawn and shown at the same time; a moved write position is published only after its slot's
// drawing (release), and read with acquire.
#include <array>
#include <atomic>
#include <optional>

#include <QImage>

namespace vexa {

class FrameRing {
public:
  static constexpr int kSlots = 31;
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  // Every slot black, 32 bits per pixel.
  FrameRing();
  FrameRing(const FrameRing&) = delete;
  FrameRing& operator=(const FrameRing&) = delete;

  QImage& Slot(int index) { return slots_[index]; }
  const QImage& Slot(int index) const { return slots_[index]; }
  // Writer: the slot's frame as it was before overlays were drawn on it; a null image when none
  // are (the slot itself is bare).
  void KeepBare(int index, const QImage& frame) { bare_[index] = frame; }
  // The slot's frame without its overlays.
  const QImage& Bare(int index) const {
    return bare_[index].isNull() ? slots_[index] : bare_[index];
  }
  int WritePosition() const { return write_.load(std::memory_order_acquire); }
  int DisplayPosition() const { return display_.load(std::memory_order_acquire); }

  // Writer: the slot at the write position is finished. Moves on and returns true, unless the
  // next slot is the one on display: then the position stays and the next frame is drawn over
  // this one.
  bool AdvanceWrite();
  // Reader: the next finished slot, which becomes the display position; none when no finished
  // frame waits.
  std::optional<int> AdvanceDisplay();

private:
  std::array<QImage, kSlots> slots_;
  // Shares its pixels with the slot until the overlays are drawn, which copies the slot's.
  std::array<QImage, kSlots> bare_;
  std::atomic<int> write_{1};
  std::atomic<int> display_{0};
};

} // namespace vexa

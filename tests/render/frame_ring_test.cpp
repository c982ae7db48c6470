/*
 * Tests a ring of bitmap slots that hands finished frames from a writer to a display reader. The
 * writer draws into the slot at WritePosition and calls AdvanceWrite to hand it over. The reader
 * calls AdvanceDisplay, which returns the next finished slot or nothing. AdvanceWrite refuses to
 * move onto the slot being displayed, so a refused writer draws over its current slot again.
 * Positions wrap from slot 30 back to 0, and one writer thread and one reader thread can share the
 * ring.
 */
#include "render/FrameRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace vexa {
namespace {

TEST(FrameRing, StartsWithBlackSlotsWritingOneShowingZero) {
  FrameRing ring;
  EXPECT_EQ(ring.WritePosition(), 1);
  EXPECT_EQ(ring.DisplayPosition(), 0);
  for (int i = 0; i < FrameRing::kSlots; ++i) {
    TBitmap& slot = ring.Slot(i);
    ASSERT_EQ(slot.Width(), 320);
    ASSERT_EQ(slot.Height(), 240);
    EXPECT_EQ(slot.Format(), PixelFormat::Bits32);
    EXPECT_EQ(slot.Canvas().brushColor, clBlack);
    EXPECT_EQ(slot.Canvas().Pixel(0, 0), clBlack);
    EXPECT_EQ(slot.Canvas().Pixel(319, 239), clBlack);
  }
  // The slot after the display position, 1, is the write position, so it has not been handed over
  // yet.
  EXPECT_EQ(ring.AdvanceDisplay(), std::nullopt); // nothing finished yet
  EXPECT_EQ(ring.DisplayPosition(), 0);
}

TEST(FrameRing, FirstFrameIsComposedInSlotOneAndShownNext) {
  FrameRing ring;
  ASSERT_TRUE(ring.AdvanceWrite());
  EXPECT_EQ(ring.WritePosition(), 2);
  EXPECT_EQ(ring.AdvanceDisplay(), 1);
  EXPECT_EQ(ring.AdvanceDisplay(), std::nullopt);
  EXPECT_EQ(ring.DisplayPosition(), 1);
}

TEST(FrameRing, TwentyNineFramesWaitThenTheLastSlotIsReused) {
  FrameRing ring;
  for (int frame = 1; frame <= 29; ++frame) ASSERT_TRUE(ring.AdvanceWrite()) << frame;
  EXPECT_EQ(ring.WritePosition(), 30);
  // A refusal leaves the position at 30, because moving on would reach slot 0, which is still
  // displayed.
  EXPECT_FALSE(ring.AdvanceWrite());
  EXPECT_FALSE(ring.AdvanceWrite());
  EXPECT_EQ(ring.WritePosition(), 30); // the next frame goes over slot 30 again
  for (int slot = 1; slot <= 29; ++slot) EXPECT_EQ(ring.AdvanceDisplay(), slot);
  EXPECT_EQ(ring.AdvanceDisplay(), std::nullopt);
  // With the display at 29, advancing from 30 to 0 no longer meets it.
  EXPECT_TRUE(ring.AdvanceWrite()); // the display moved on: slot 30 is finished
  EXPECT_EQ(ring.WritePosition(), 0);
  EXPECT_EQ(ring.AdvanceDisplay(), 30);
}

TEST(FrameRing, FramesAreShownInOrderAcrossTheWrap) {
  FrameRing ring;
  std::vector<int> shown;
  for (int frame = 0; frame < 70; ++frame) {
    ASSERT_TRUE(ring.AdvanceWrite());
    // The reader skips every even frame and then drains both finished slots, so the writer is
    // never more than two ahead and is never refused.
    if (frame % 2 == 0) continue; // the reader falls behind by one now and then
    while (auto slot = ring.AdvanceDisplay()) shown.push_back(*slot);
  }
  ASSERT_EQ(shown.size(), 70u);
  // The first frame goes into slot 1, so frame i lands in slot i + 1, wrapping modulo kSlots.
  for (int i = 0; i < 70; ++i) EXPECT_EQ(shown[i], (i + 1) % FrameRing::kSlots);
}

// One writer thread, one reader thread: every frame arrives whole and in order.
TEST(FrameRing, WriterAndReaderThreadsHandOverCompleteFramesInOrder) {
  auto ring = std::make_unique<FrameRing>();
  // Each frame's number doubles as its fill colour, so a pixel read back names the frame it came
  // from.
  constexpr TColor kFrames = 400;
  std::thread writer([&] {
    for (TColor frame = 1; frame <= kFrames; ++frame) {
      // The slot is filled before AdvanceWrite, so the reader only ever gets completed drawings.
      TBitmap& slot = ring->Slot(ring->WritePosition());
      slot.Canvas().brushColor = frame;
      slot.Canvas().FillRect({0, 0, 320, 240});
      while (!ring->AdvanceWrite()) std::this_thread::yield();
    }
  });
  std::vector<TColor> seen;
  while (seen.empty() || seen.back() < kFrames) {
    const auto slot = ring->AdvanceDisplay();
    if (!slot) {
      std::this_thread::yield();
      continue;
    }
    TCanvas& canvas = ring->Slot(*slot).Canvas();
    const TColor frame = canvas.Pixel(0, 0);
    // A corner and the centre must match the first pixel; a slot read while being redrawn would
    // mix two colours.
    EXPECT_EQ(canvas.Pixel(319, 239), frame);
    EXPECT_EQ(canvas.Pixel(160, 120), frame);
    seen.push_back(frame);
  }
  writer.join();
  ASSERT_EQ(seen.size(), size_t(kFrames));
  for (TColor i = 0; i < kFrames; ++i) EXPECT_EQ(seen[i], i + 1);
}

} // namespace
} // namespace vexa

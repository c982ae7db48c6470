/*
 * Tests FrameRing, a ring of kSlots black 320 x 240 RGB32 pictures handed between one writer that
 * composes frames and one reader that shows them. The writer fills Slot(WritePosition()) and then
 * calls AdvanceWrite to publish it; the reader calls AdvanceDisplay, which returns the next
 * finished slot or nullopt. Writing starts one slot ahead of display, at 1 against 0, and
 * AdvanceWrite refuses to move onto the displayed slot, so a writer that gets too far ahead writes
 * over its own slot again. The tests cover the start state, a single handover, a full ring, order
 * across the wrap, and two real threads.
 */
#include "pictures/FrameRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

TEST(FrameRing, StartsWithBlackSlotsWritingOneShowingZero) {
  FrameRing ring;
  EXPECT_EQ(ring.WritePosition(), 1);
  EXPECT_EQ(ring.DisplayPosition(), 0);
  for (int i = 0; i < FrameRing::kSlots; ++i) {
    QImage& slot = ring.Slot(i);
    ASSERT_EQ(slot.width(), 320);
    ASSERT_EQ(slot.height(), 240);
    EXPECT_EQ(slot.format(), QImage::Format_RGB32);
    EXPECT_EQ(slot.pixel(0, 0), test::kBlack);
    EXPECT_EQ(slot.pixel(319, 239), test::kBlack);
  }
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

// Slots 1 to 29 fill while display stays at 0; once the writer reaches slot 30, advancing would
// wrap onto slot 0, the one being displayed.
TEST(FrameRing, TwentyNineFramesWaitThenTheLastSlotIsReused) {
  FrameRing ring;
  for (int frame = 1; frame <= 29; ++frame) ASSERT_TRUE(ring.AdvanceWrite()) << frame;
  EXPECT_EQ(ring.WritePosition(), 30);
  EXPECT_FALSE(ring.AdvanceWrite());
  EXPECT_FALSE(ring.AdvanceWrite());
  EXPECT_EQ(ring.WritePosition(), 30); // the next frame goes over slot 30 again
  for (int slot = 1; slot <= 29; ++slot) EXPECT_EQ(ring.AdvanceDisplay(), slot);
  EXPECT_EQ(ring.AdvanceDisplay(), std::nullopt);
  // Display now sits at 29, so writing may wrap from 30 to 0.
  EXPECT_TRUE(ring.AdvanceWrite()); // the display moved on: slot 30 is finished
  EXPECT_EQ(ring.WritePosition(), 0);
  EXPECT_EQ(ring.AdvanceDisplay(), 30);
}

TEST(FrameRing, FramesAreShownInOrderAcrossTheWrap) {
  FrameRing ring;
  std::vector<int> shown;
  for (int frame = 0; frame < 70; ++frame) {
    ASSERT_TRUE(ring.AdvanceWrite());
    if (frame % 2 == 0) continue; // the reader falls behind by one now and then
    while (auto slot = ring.AdvanceDisplay()) shown.push_back(*slot);
  }
  ASSERT_EQ(shown.size(), 70u);
  // Writing starts at slot 1, so frame i lands in slot (i + 1) mod kSlots.
  for (int i = 0; i < 70; ++i) EXPECT_EQ(shown[i], (i + 1) % FrameRing::kSlots);
}

// One writer thread, one reader thread: every frame arrives whole and in order.
TEST(FrameRing, WriterAndReaderThreadsHandOverCompleteFramesInOrder) {
  auto ring = std::make_unique<FrameRing>();
  constexpr QRgb kFrames = 400;
  // The writer colours the whole slot with the frame number, then yields until AdvanceWrite
  // accepts it.
  std::thread writer([&] {
    for (QRgb frame = 1; frame <= kFrames; ++frame) {
      QImage& slot = ring->Slot(ring->WritePosition());
      test::FillRect(slot, QRect(0, 0, 320, 240), frame);
      while (!ring->AdvanceWrite()) std::this_thread::yield();
    }
  });
  std::vector<QRgb> seen;
  // Runs until the last frame number has been seen, yielding whenever no slot is ready.
  while (seen.empty() || seen.back() < kFrames) {
    const auto slot = ring->AdvanceDisplay();
    if (!slot) {
      std::this_thread::yield();
      continue;
    }
    const QImage& picture = ring->Slot(*slot);
    // The frame number is read from the low 24 bits, because the top byte is alpha; the corner and
    // the centre must agree, so a slot read while half written would fail.
    const QRgb frame = picture.pixel(0, 0) & 0xFFFFFFu;
    EXPECT_EQ(picture.pixel(319, 239) & 0xFFFFFFu, frame);
    EXPECT_EQ(picture.pixel(160, 120) & 0xFFFFFFu, frame);
    seen.push_back(frame);
  }
  writer.join();
  ASSERT_EQ(seen.size(), size_t(kFrames));
  for (QRgb i = 0; i < kFrames; ++i) EXPECT_EQ(seen[i], i + 1);
}

} // namespace
} // namespace vexa

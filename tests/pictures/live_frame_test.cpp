/*
 * Checks how a JPEG live frame is decoded, stretched over one slot of a FrameRing, given optional
 * overlays and queued for display. The fixture wires the ring, an atomic last-frame id, the two
 * overlay switches, a '.' separator and a reset counter into one LiveFrameLinks. Each test calls
 * ComposeLiveFrame with a picture id and bytes, then reads slots, ring positions and counters.
 * ShowNextFrame is the reading side: it returns the next composed slot in order, or nullopt when
 * none waits. Expected pixels come from flat colours compared within a tolerance, or from decoding
 * the same JPEG again and stretching it with StretchNearest.
 */
#include "pictures/LiveFrame.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

using test::kQuadrants;
using test::Quadrants;

constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);
// Largest difference Near allows in each of red, green and blue, to absorb the error JPEG coding
// adds to a flat colour.
constexpr int kColourTolerance = 12;

// Pixels left to right and top to bottom, right and bottom excluded.
struct Area {
  int left, top, right, bottom;
};

// Defaults to the 320 x 240 slot size, so these frames fill a slot without scaling.
QImage Flat(QRgb colour, int width = 320, int height = 240) {
  return test::Filled(width, height, colour);
}

// Four flat quadrants: top-left, top-right, bottom-left, bottom-right.
std::vector<uint8_t> Jpeg(const QImage& bitmap) {
  std::vector<uint8_t> stream;
  // Quality 100. EXPECT_TRUE marks the test failed on an encoding error but still returns whatever
  // stream holds.
  EXPECT_TRUE(EncodeJpegBytes(bitmap, stream, 100));
  return stream;
}

// A distinct flat colour for each frame number, far enough apart to survive JPEG coding.
QRgb FrameColour(int frame) {
  // Red rises by 8 and green falls by 8 per frame, while blue stays at 0x40. Frame 3 gives red 24
  // and green 231. Every frame up to 31 keeps both channels inside 0..255.
  return (static_cast<QRgb>(8 * frame) << 16) | (static_cast<QRgb>(255 - 8 * frame) << 8) | 0x40;
}

bool Near(QRgb actual, QRgb expected) {
  // Each channel is compared on its own and alpha is ignored. For example, 0x18E740 against
  // 0x20E040 differs by -8, 7 and 0, so it passes.
  for (int shift : {16, 8, 0}) {
    const int difference = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
    if (difference > kColourTolerance || difference < -kColourTolerance) return false;
  }
  return true;
}

// What the slot must hold without overlays: the decoded frame stretched over 320 x 240.
QImage Stretched(const std::vector<uint8_t>& jpeg) {
  QImage decoded;
  EXPECT_TRUE(DecodeJpegBytes(decoded, jpeg.data(), jpeg.size()));
  // The decoded frame is stretched by nearest pixel over a black 320 x 240 picture covering the
  // whole rect. With no overlay drawn, a composed slot must match this exactly.
  QImage expected = BlackPicture(FrameRing::kWidth, FrameRing::kHeight);
  StretchNearest(expected, QRect(0, 0, FrameRing::kWidth, FrameRing::kHeight), decoded);
  return expected;
}

bool SamePixels(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return a.width() == b.width() && a.height() == b.height();
}

// Counts exact colour matches inside the half-open area.
int CountIn(const QImage& bitmap, const Area& area, QRgb colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (bitmap.pixel(x, y) == colour) ++count;
  return count;
}

class LiveFrame : public test::GuiTest {
protected:
  bool Compose(uint32_t pictureId, const std::vector<uint8_t>& jpeg) {
    return ComposeLiveFrame(links_, pictureId, jpeg.data(), static_cast<uint32_t>(jpeg.size()));
  }
  bool ComposeFrame(int frame) {
    // Id 1 + frame keeps the zoom-code top byte at 0x00, so only the picture number changes.
    return Compose(0x00000001u + frame, Jpeg(Flat(FrameColour(frame))));
  }
  // Centre pixel of the 320 x 240 slot, away from any overlay.
  QRgb CentreOf(int slot) { return ring_.Slot(slot).pixel(160, 120); }

  FrameRing ring_;
  // ComposeLiveFrame stores here the whole id of the last frame it accepted.
  std::atomic<uint32_t> liveFrameId_{0};
  std::atomic<bool> showMagnification_{false};
  std::atomic<bool> showRuler_{false};
  // The reset handler in links_ raises this once per accepted frame, as the tests below count.
  int resets_ = 0;
  // Members in order: ring, last-id target, magnification switch, ruler switch, decimal separator,
  // reset handler. The lambda captures this.
  LiveFrameLinks links_{ring_,      liveFrameId_, showMagnification_,
                        showRuler_, '.',          [this] { ++resets_; }};
};

TEST_F(LiveFrame, FirstFrameGoesIntoSlotOneAndIsShownNext) {
  EXPECT_EQ(ShowNextFrame(ring_), std::nullopt) << "nothing is shown before a frame is finished";
  // The first frame lands in slot 1 and leaves slot 0 black. The write position then points past
  // it.
  ASSERT_TRUE(ComposeFrame(3));
  EXPECT_TRUE(Near(CentreOf(1), FrameColour(3)));
  EXPECT_EQ(CentreOf(0), test::kBlack);
  EXPECT_EQ(ring_.WritePosition(), 2);
  EXPECT_EQ(resets_, 1);
  EXPECT_EQ(ShowNextFrame(ring_), 1);
  EXPECT_EQ(ShowNextFrame(ring_), std::nullopt);
}

TEST_F(LiveFrame, FramesAreShownInTheOrderTheyWereComposed) {
  // Five frames fill slots 1 to 5, and one reset is counted for each.
  for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(ComposeFrame(frame));
  EXPECT_EQ(resets_, 5);
  for (int frame = 0; frame < 5; ++frame) {
    const std::optional<int> shown = ShowNextFrame(ring_);
    ASSERT_EQ(shown, frame + 1);
    EXPECT_TRUE(Near(CentreOf(*shown), FrameColour(frame))) << frame;
  }
  EXPECT_EQ(ShowNextFrame(ring_), std::nullopt);
}

TEST_F(LiveFrame, WhenTwentyNineWaitTheNextFramesAreComposedOverTheNewest) {
  // Twenty-nine frames fill slots 1 to 29 while nothing is shown, so the display position stays 0.
  for (int frame = 0; frame < 29; ++frame) ASSERT_TRUE(ComposeFrame(frame));
  ASSERT_EQ(ring_.WritePosition(), 30);
  ASSERT_EQ(ring_.DisplayPosition(), 0);

  // The write position is 30 and the next one would be 0, the display position. The test expects
  // further frames to overwrite slot 30 without moving on.
  for (int frame : {29, 30}) {
    ASSERT_TRUE(ComposeFrame(frame));
    EXPECT_EQ(ring_.WritePosition(), 30) << frame;
    EXPECT_TRUE(Near(CentreOf(30), FrameColour(frame))) << frame;
  }
  EXPECT_TRUE(Near(CentreOf(29), FrameColour(28))) << "the waiting frames are untouched";

  for (int frame = 0; frame < 29; ++frame) {
    const std::optional<int> shown = ShowNextFrame(ring_);
    ASSERT_EQ(shown, frame + 1);
    EXPECT_TRUE(Near(CentreOf(*shown), FrameColour(frame))) << frame;
  }
  EXPECT_EQ(ShowNextFrame(ring_), std::nullopt);

  // After all 29 are shown, this frame is written to slot 30 and the position wraps to 0. Slot 30
  // is then the one shown.
  ASSERT_TRUE(ComposeFrame(31));
  EXPECT_EQ(ring_.WritePosition(), 0) << "the write position wraps past 30";
  EXPECT_EQ(ShowNextFrame(ring_), 30);
  EXPECT_TRUE(Near(CentreOf(30), FrameColour(31)));
}

TEST_F(LiveFrame, UndecodableFrameIsDroppedAndChangesNothing) {
  const std::vector<uint8_t> good = Jpeg(Flat(FrameColour(1)));
  ASSERT_TRUE(Compose(0x2F000042, good));
  // The overlays are switched on only after the good frame. A failing call that still drew would
  // then change the slot compared below.
  showMagnification_ = true;
  showRuler_ = true;
  // The slot the next compose would write into (slot 2), still untouched.
  const QImage slotBefore = ring_.Slot(ring_.WritePosition());

  const std::vector<uint8_t> garbage(600, 0x5A);
  // A valid JPEG cut after its first 20 bytes.
  const std::vector<uint8_t> headOnly(good.begin(), good.begin() + 20);
  const struct {
    const char* name;
    const uint8_t* data;
    uint32_t length;
  } cases[] = {
      {"garbage", garbage.data(), static_cast<uint32_t>(garbage.size())},
      {"only the head of a JPEG", headOnly.data(), static_cast<uint32_t>(headOnly.size())},
      {"no bytes", good.data(), 0},
      {"no data", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ComposeLiveFrame(links_, 0x21000007, c.data, c.length));
    // Each rejected input must leave both positions, the last id, the reset count and the next
    // slot's pixels as they were.
    EXPECT_EQ(ring_.WritePosition(), 2);
    EXPECT_EQ(ring_.DisplayPosition(), 0);
    EXPECT_EQ(liveFrameId_.load(), 0x2F000042u);
    EXPECT_EQ(resets_, 1) << "no reset of the preview for a dropped frame";
    QImage before = slotBefore;
    EXPECT_TRUE(SamePixels(ring_.Slot(ring_.WritePosition()), before));
  }
  // The good frame is still the only one queued.
  EXPECT_EQ(ShowNextFrame(ring_), 1);
  EXPECT_EQ(ShowNextFrame(ring_), std::nullopt);
}

TEST_F(LiveFrame, FrameOfAnySizeIsStretchedOverTheWholeSlot) {
  // Sample points well inside each quadrant of the slot, and close to its centre lines.
  const struct {
    int x, y, quadrant;
  } points[] = {
      {4, 4, 0},   {150, 110, 0}, {315, 4, 1},   {170, 110, 1},
      {4, 235, 2}, {150, 130, 2}, {315, 235, 3}, {170, 130, 3},
  };
  // Larger, smaller, equal, and a tall frame of another aspect ratio. The sample points stay away
  // from the quadrant borders, so JPEG blur and scaling do not reach them.
  const struct { int width, height; } sizes[] = {{640, 480}, {160, 120}, {320, 240}, {96, 288}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    const std::vector<uint8_t> jpeg = Jpeg(Quadrants(size.width, size.height));
    // Read before composing, since composing advances the write position.
    const int slot = ring_.WritePosition();
    ASSERT_TRUE(Compose(0x00000005, jpeg));
    for (const auto& p : points)
      EXPECT_TRUE(Near(ring_.Slot(slot).pixel(p.x, p.y), kQuadrants[p.quadrant]))
          << p.x << "," << p.y << ": " << std::hex << ring_.Slot(slot).pixel(p.x, p.y);
    QImage expected = Stretched(jpeg);
    EXPECT_TRUE(SamePixels(ring_.Slot(slot), expected)) << "nearest pixel, without overlays";
  }
}

TEST_F(LiveFrame, HalfSizeFrameTakesEverySecondPixelAndDoubleSizeRepeatsEach) {
  // Alternating columns of one pixel: a 640 wide frame shows its even columns, a 160 wide one
  // each column twice; compared with the decoded frame's own pixels.
  for (int width : {640, 160}) {
    SCOPED_TRACE(width);
    // One-pixel columns, grey at even x and white at odd x, over the full height.
    QImage source = BlackPicture(width, 240);
    for (int x = 0; x < width; ++x)
      test::FillRect(source, QRect(x, 0, 1, 240), (x % 2 == 0) ? kGrey : test::kWhite);
    const std::vector<uint8_t> jpeg = Jpeg(source);
    const int slot = ring_.WritePosition();
    ASSERT_TRUE(Compose(0x00000006, jpeg));
    QImage expected = Stretched(jpeg);
    EXPECT_TRUE(SamePixels(ring_.Slot(slot), expected));
    QImage decoded;
    ASSERT_TRUE(DecodeJpegBytes(decoded, jpeg.data(), jpeg.size()));
    for (int x = 100; x < 110; ++x) {
      // For example, slot column 105 reads source column 210 at 640 wide, and column 52 at 160
      // wide.
      const int sourceX = width == 640 ? 2 * x : x / 2;
      EXPECT_EQ(ring_.Slot(slot).pixel(x, 100), decoded.pixel(sourceX, 50)) << x;
    }
  }
}

TEST_F(LiveFrame, PublishedChoiceDrawsTheOverlaysIntoTheFrame) {
  const std::vector<uint8_t> jpeg = Jpeg(Flat(kGrey));
  // Top-right box where the magnification label is drawn.
  const Area labelBox{260, 0, 320, 30};
  const struct {
    bool magnification, ruler;
  } choices[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& choice : choices) {
    SCOPED_TRACE(testing::Message() << choice.magnification << choice.ruler);
    showMagnification_ = choice.magnification;
    showRuler_ = choice.ruler;
    const int slot = ring_.WritePosition();
    ASSERT_TRUE(Compose(0x2F000010, jpeg));
    QImage& frame = ring_.Slot(slot);
    // Red on the ruler's base line and on the middle large tick; green from the ruler label at the
    // bottom right; blue from the magnification label.
    EXPECT_EQ(frame.pixel(40, 229) == test::kRed, choice.ruler);
    EXPECT_EQ(frame.pixel(132, 216) == test::kRed, choice.ruler);
    EXPECT_EQ(CountIn(frame, {250, 220, 320, 240}, test::kGreen) > 10, choice.ruler);
    EXPECT_EQ(CountIn(frame, labelBox, test::kBlue) > 10, choice.magnification);
    EXPECT_EQ(frame.pixel(260, 0) == test::kBlack, choice.magnification)
        << "the label's background is the slot's black brush";
    // With both switches off, the slot is the plain stretched frame.
    if (!choice.magnification && !choice.ruler) {
      QImage expected = Stretched(jpeg);
      EXPECT_TRUE(SamePixels(frame, expected)) << "exactly the stretched frame";
    }
  }
}

TEST_F(LiveFrame, MagnificationLabelFollowsTheZoomCodeOfTheFrame) {
  const std::vector<uint8_t> jpeg = Jpeg(Flat(kGrey));
  showMagnification_ = true;
  const int first = ring_.WritePosition();
  // The label for 0x00 is shorter than the label for 0x2F, so the second slot should hold more
  // blue text pixels.
  ASSERT_TRUE(Compose(0x00000010, jpeg)); // 7X
  const int second = ring_.WritePosition();
  ASSERT_TRUE(Compose(0x2F000010, jpeg)); // 108X
  EXPECT_GT(CountIn(ring_.Slot(second), {260, 0, 320, 30}, test::kBlue),
            CountIn(ring_.Slot(first), {260, 0, 320, 30}, test::kBlue));
}

TEST_F(LiveFrame, CurrentPictureNumberHoldsTheWholeIdOfTheLastFrame) {
  const std::vector<uint8_t> jpeg = Jpeg(Flat(kGrey, 64, 48));
  // The top bytes include 0xF3 and 0x21, showing that no bit of the id is dropped.
  for (uint32_t id : {0x2F000123u, 0xF3FFFFFFu, 0x00000001u, 0x21ABCDEFu}) {
    ASSERT_TRUE(Compose(id, jpeg));
    EXPECT_EQ(liveFrameId_.load(), id) << std::hex << id;
  }
}

TEST_F(LiveFrame, WithoutAResetHandlerFramesAreStillComposed) {
  // With no handler, composing and queueing still work; only the reset call is skipped.
  links_.resetPreviewGeometry = nullptr;
  ASSERT_TRUE(ComposeFrame(2));
  EXPECT_EQ(ShowNextFrame(ring_), 1);
  EXPECT_TRUE(Near(CentreOf(1), FrameColour(2)));
}

} // namespace
} // namespace vexa

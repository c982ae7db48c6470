/*
 * Tests TBitmap and its TCanvas: construction and resizing in 24- and 32-bit formats, copying,
 * rectangle fills, clipped Draw, nearest-pixel StretchDraw, area-averaging StretchHalftone, pen
 * lines, text, and Windows bitmap files. Pictures are built by painting through the canvas, mostly
 * in Marker colours so each pixel shows its source position, and are read back with Canvas().Pixel
 * or Image(). Rectangles are given as left, top, right, bottom, with right and bottom excluded.
 * StretchHalftone is checked against hand-worked rows and against NaiveHalftoneChannel, an exact
 * integer area average. The text tests need a GUI application and compare a canvas reused many
 * times with fresh ones.
 */
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

// A colour that differs for every pixel of a small picture.
TColor Marker(int x, int y) { return 0x102030u + (TColor(x) << 16) + (TColor(y) << 8) + x * 3 + y; }

// One 1 x 1 FillRect per pixel. For example, Marker(1, 2) is 0x102030 + 0x10000 + 0x200 + 3 + 2 =
// 0x112235.
TBitmap Marked(int width, int height, PixelFormat format = PixelFormat::Bits32) {
  TBitmap bitmap(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bitmap.Canvas().brushColor = Marker(x, y);
      bitmap.Canvas().FillRect({x, y, x + 1, y + 1});
    }
  return bitmap;
}

TBitmap Filled(int width, int height, TColor color, PixelFormat format = PixelFormat::Bits32) {
  TBitmap bitmap(width, height, format);
  bitmap.Canvas().brushColor = color;
  bitmap.Canvas().FillRect({0, 0, width, height});
  return bitmap;
}

// The coordinates of each pixel equal to color, compared as whole sets so a stray or missing pixel
// fails.
std::set<std::pair<int, int>> PixelsOfColour(TBitmap& bitmap, TColor color) {
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Canvas().Pixel(x, y) == color) found.insert({x, y});
  return found;
}

class BitmapFormats : public ::testing::TestWithParam<PixelFormat> {};
INSTANTIATE_TEST_SUITE_P(Both, BitmapFormats,
                         ::testing::Values(PixelFormat::Bits24, PixelFormat::Bits32));

TEST_P(BitmapFormats, NewBitmapIsBlackInItsFormat) {
  TBitmap bitmap(7, 5, GetParam());
  EXPECT_EQ(bitmap.Width(), 7);
  EXPECT_EQ(bitmap.Height(), 5);
  EXPECT_EQ(bitmap.Format(), GetParam());
  // Bits24 is backed by QImage::Format_RGB888 and Bits32 by Format_RGB32.
  EXPECT_EQ(bitmap.Image().format(),
            GetParam() == PixelFormat::Bits24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
  // All 7 x 5 = 35 pixels start black.
  EXPECT_EQ(PixelsOfColour(bitmap, clBlack).size(), 35u);
}

TEST_P(BitmapFormats, SetSizeKeepsOldPixelsAndBlackensNewOnes) {
  TBitmap bitmap = Filled(2, 2, clWhite, GetParam());
  // Growing keeps the 2 x 2 top-left block and fills the other 12 - 4 = 8 pixels black.
  bitmap.SetSize(3, 4);
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 4);
  EXPECT_EQ(PixelsOfColour(bitmap, clWhite),
            (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(PixelsOfColour(bitmap, clBlack).size(), 8u);
}

TEST_P(BitmapFormats, FillRectPaintsTheBrushColourInsideTheClippedRectangle) {
  TBitmap bitmap(6, 4, GetParam());
  bitmap.Canvas().brushColor = 0x123456;
  // After clipping, only columns 4 and 5 of rows 0 and 1 remain, 4 pixels; the other 20 stay
  // black.
  bitmap.Canvas().FillRect({4, -3, 9, 2}); // partly outside
  EXPECT_EQ(PixelsOfColour(bitmap, 0x123456),
            (std::set<std::pair<int, int>>{{4, 0}, {5, 0}, {4, 1}, {5, 1}}));
  EXPECT_EQ(PixelsOfColour(bitmap, clBlack).size(), 20u);
}

TEST(Bitmap, CopyIsIndependentOfTheOriginal) {
  TBitmap original = Filled(3, 3, clRed);
  original.Canvas().brushColor = clGreen;
  // Both copy construction and assignment take the pixels and the canvas state, such as
  // brushColor.
  TBitmap copy(original);
  TBitmap assigned;
  assigned = original;
  original.Canvas().FillRect({0, 0, 3, 3});
  EXPECT_EQ(copy.Canvas().Pixel(1, 1), clRed);
  EXPECT_EQ(assigned.Canvas().Pixel(1, 1), clRed);
  EXPECT_EQ(copy.Canvas().brushColor, clGreen);
  // The copy's canvas must draw into the copy, not into the bitmap it was copied from.
  copy.Canvas().FillRect({0, 0, 1, 1}); // the copy's canvas draws into the copy
  EXPECT_EQ(copy.Canvas().Pixel(0, 0), clGreen);
  EXPECT_EQ(assigned.Canvas().Pixel(0, 0), clRed);
}

struct DrawCase {
  int x, y;
  PixelFormat sourceFormat;
};

class DrawClipping : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawClipping, CopiesPixelForPixelAndClipsAtTheEdges) {
  const DrawCase c = GetParam();
  const TBitmap source = Marked(4, 3, c.sourceFormat);
  TBitmap target = Filled(6, 5, 0xABCDEF);
  target.Canvas().Draw(c.x, c.y, source);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // The source pixel under target x, y; targets outside the 4 x 3 source must keep 0xABCDEF.
      const int sx = x - c.x, sy = y - c.y;
      const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 3;
      EXPECT_EQ(target.Canvas().Pixel(x, y), inside ? Marker(sx, sy) : 0xABCDEFu)
          << "at " << x << "," << y;
    }
}

// Origins inside, touching the far corner, off each edge, and wholly outside to the right (6, 0)
// and left (-4, 0), mixing both source formats.
INSTANTIATE_TEST_SUITE_P(
    Origins, DrawClipping,
    ::testing::Values(DrawCase{0, 0, PixelFormat::Bits32}, DrawCase{1, 1, PixelFormat::Bits32},
                      DrawCase{4, 3, PixelFormat::Bits32}, DrawCase{-2, -1, PixelFormat::Bits32},
                      DrawCase{-3, 3, PixelFormat::Bits24}, DrawCase{5, -2, PixelFormat::Bits24},
                      DrawCase{6, 0, PixelFormat::Bits32}, DrawCase{-4, 0, PixelFormat::Bits24},
                      DrawCase{2, 1, PixelFormat::Bits24}));

TEST(BitmapStretchDraw, DoublingRepeatsEachPixel) {
  const TBitmap source = Marked(2, 2);
  TBitmap target(4, 4);
  // StretchDraw picks source pixel i * sourceSize / destSize, so doubling repeats each pixel
  // twice.
  target.Canvas().StretchDraw({0, 0, 4, 4}, source);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.Canvas().Pixel(x, y), Marker(x / 2, y / 2)) << x << "," << y;
}

TEST(BitmapStretchDraw, HalvingKeepsEveryOtherPixel) {
  const TBitmap source = Marked(4, 4, PixelFormat::Bits24);
  TBitmap target(2, 2);
  target.Canvas().StretchDraw({0, 0, 2, 2}, source);
  // Halving picks columns and rows 0 and 2, i * 4 / 2, without averaging.
  EXPECT_EQ(target.Canvas().Pixel(0, 0), Marker(0, 0));
  EXPECT_EQ(target.Canvas().Pixel(1, 0), Marker(2, 0));
  EXPECT_EQ(target.Canvas().Pixel(0, 1), Marker(0, 2));
  EXPECT_EQ(target.Canvas().Pixel(1, 1), Marker(2, 2));
}

TEST(BitmapStretchDraw, OddRatiosPickTheSourcePixelByIntegerScaling) {
  const TBitmap source = Marked(3, 2);
  TBitmap target = Filled(6, 3, clWhite);
  target.Canvas().StretchDraw({1, 0, 6, 3}, source); // 3 -> 5 columns, 2 -> 3 rows
  const int columnSource[] = {0, 0, 1, 1, 2};        // i * 3 / 5
  const int rowSource[] = {0, 0, 1};                 // j * 2 / 3
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(target.Canvas().Pixel(0, y), clWhite);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(target.Canvas().Pixel(1 + i, y), Marker(columnSource[i], rowSource[y]));
  }
}

TEST(BitmapStretchDraw, DestinationBeyondTheEdgesIsClipped) {
  const TBitmap source = Marked(2, 2);
  TBitmap target(3, 3);
  target.Canvas().StretchDraw({-2, -2, 2, 2}, source); // each source pixel 2 x 2
  // Target 0, 0 is offset 2, 2 inside the 4 x 4 destination, which is source 1, 1; target 2, 2
  // lies beyond the destination and stays black.
  EXPECT_EQ(target.Canvas().Pixel(0, 0), Marker(1, 1));
  EXPECT_EQ(target.Canvas().Pixel(1, 1), Marker(1, 1));
  EXPECT_EQ(target.Canvas().Pixel(2, 2), clBlack);
}

uint32_t Red(TColor c) { return (c >> 16) & 0xFF; }
uint32_t Green(TColor c) { return (c >> 8) & 0xFF; }
uint32_t Blue(TColor c) { return c & 0xFF; }

TEST(BitmapHalftone, TwoByTwoIntoOnePixelIsTheAverage) {
  TBitmap source(2, 2);
  // Red 10, 20, 30, 40 and green 20, 40, 60, 80, with blue alternating 0 and 255 so the rounding
  // of 127.5 shows.
  const TColor colours[] = {0x0A1400, 0x1428FF, 0x1E3C00, 0x2850FF};
  for (int i = 0; i < 4; ++i) {
    source.Canvas().brushColor = colours[i];
    source.Canvas().FillRect({i % 2, i / 2, i % 2 + 1, i / 2 + 1});
  }
  TBitmap target(1, 1, PixelFormat::Bits24);
  // The whole 2 x 2 source goes into one target pixel.
  target.Canvas().StretchHalftone({0, 0, 1, 1}, source, {0, 0, 2, 2});
  const TColor average = target.Canvas().Pixel(0, 0);
  EXPECT_EQ(Red(average), 25u);   // (10 + 20 + 30 + 40) / 4
  EXPECT_EQ(Green(average), 50u); // (20 + 40 + 60 + 80) / 4
  EXPECT_EQ(Blue(average), 128u); // (0 + 255 + 0 + 255) / 4 = 127.5, rounded
}

struct AreaCase {
  std::vector<uint32_t> sourceReds; // one row
  int targetWidth;
  std::vector<uint32_t> expectedReds;
};

class BitmapHalftoneAreas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(BitmapHalftoneAreas, EachTargetPixelWeighsTheSourcePixelsByTheAreaUnderIt) {
  const AreaCase c = GetParam();
  const int width = static_cast<int>(c.sourceReds.size());
  TBitmap source(width, 2);
  for (int x = 0; x < width; ++x) {
    // Red only, in bits 16 to 23. Both source rows are the same, so every target row must be
    // equal.
    source.Canvas().brushColor = c.sourceReds[x] << 16;
    source.Canvas().FillRect({x, 0, x + 1, 2});
  }
  TBitmap target(c.targetWidth, 3);
  // Three target rows come from two source rows; the vertical weights mix equal values and must
  // not change them.
  target.Canvas().StretchHalftone({0, 0, c.targetWidth, 3}, source, {0, 0, width, 2});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < c.targetWidth; ++x)
      EXPECT_EQ(target.Canvas().Pixel(x, y), c.expectedReds[x] << 16) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapHalftoneAreas,
    ::testing::Values(
        // 3 -> 2: thirds of 1 and 1/2: (0 + 45) / 1.5 = 30, (45 + 180) / 1.5 = 150
        AreaCase{{0, 90, 180}, 2, {30, 150}},
        // 2 -> 3: the middle pixel straddles both sources equally
        AreaCase{{30, 90}, 3, {30, 60, 90}},
        // 4 -> 2: plain pairs
        AreaCase{{10, 20, 200, 100}, 2, {15, 150}},
        // 1 -> 4: repeated
        AreaCase{{77}, 4, {77, 77, 77, 77}},
        // 5 -> 3: weights (3,2) (1,3,1) (2,3) of 5
        AreaCase{{50, 100, 150, 200, 250}, 3, {70, 150, 230}}));

TEST(BitmapHalftone, UniformColourStaysExactAtTheZoomCorrectionScale) {
  const TBitmap source = Filled(320, 240, 0x3C7FA1);
  TBitmap enlarged(470, 352, PixelFormat::Bits24);
  enlarged.Canvas().StretchHalftone({0, 0, 470, 352}, source, {0, 0, 320, 240});
  TBitmap panel(320, 240, PixelFormat::Bits24);
  // {75, 56, 395, 296} is the centre 320 x 240 of the 470 x 352 enlargement used by zoom
  // correction 1. A flat colour must survive both resamplings with no rounding drift.
  panel.Canvas().StretchHalftone({0, 0, 320, 240}, enlarged, {75, 56, 395, 296});
  EXPECT_EQ(PixelsOfColour(enlarged, 0x3C7FA1).size(), 470u * 352u);
  EXPECT_EQ(PixelsOfColour(panel, 0x3C7FA1).size(), 320u * 240u);
}

// The exact area-weighted average of one channel for target pixel (tx, ty) of dest, computed
// the slow way: every source pixel's overlap with the target pixel, in whole units.
uint32_t NaiveHalftoneChannel(const TBitmap& source, const TRect& dest, const TRect& from, int tx,
                              int ty, int shift) {
  // Works in units fine enough for both grids, so every boundary and overlap is a whole number.
  const int64_t sw = from.Width(), sh = from.Height(), dw = dest.Width(), dh = dest.Height();
  const int64_t ox = tx - dest.left, oy = ty - dest.top;
  uint64_t sum = 0;
  // Source pixel s covers [s * d, (s + 1) * d) and the target pixel [o * s, (o + 1) * s).
  for (int64_t sy = oy * sh / dh; sy <= ((oy + 1) * sh - 1) / dh; ++sy) {
    const int64_t hy = std::min((sy + 1) * dh, (oy + 1) * sh) - std::max(sy * dh, oy * sh);
    if (hy <= 0) continue;
    // Source columns run from floor(o * s / d) to floor(((o + 1) * s - 1) / d), the last source
    // pixel that starts before the target pixel ends; rows use the same bounds.
    for (int64_t sx = ox * sw / dw; sx <= ((ox + 1) * sw - 1) / dw; ++sx) {
      // Overlap in units. For s = 3, d = 2 and target column 1, which covers units 3 to 6, source
      // 1 gives 1 unit and source 2 gives 2, so reds 0, 90, 180 average to (90 + 2 * 180) / 3 =
      // 150.
      const int64_t hx = std::min((sx + 1) * dw, (ox + 1) * sw) - std::max(sx * dw, ox * sw);
      if (hx <= 0) continue;
      // Source positions outside the bitmap take the nearest edge pixel.
      const int px = std::clamp(from.left + int(sx), 0, source.Width() - 1);
      const int py = std::clamp(from.top + int(sy), 0, source.Height() - 1);
      const TColor c = source.Image().pixel(px, py) & 0xFFFFFFu;
      sum += uint64_t(hx * hy) * ((c >> shift) & 0xFF);
    }
  }
  // A target pixel covers sw by sh units, so the weights sum to sw * sh. Adding half the total
  // before dividing rounds halves up, as in the 127.5 to 128 case.
  const uint64_t total = uint64_t(sw * sh);
  return static_cast<uint32_t>((sum + total / 2) / total);
}

struct NoiseCase {
  const char* what;
  int sourceWidth, sourceHeight;
  TRect dest; // on a 9 x 7 target
};

class BitmapHalftoneNoise : public ::testing::TestWithParam<NoiseCase> {};

// Random pixels, so that every rounding and every weight counts; the second case's source is
// large enough for the resampler's other arithmetic.
TEST_P(BitmapHalftoneNoise, MatchesTheExactAverageEverywhere) {
  const NoiseCase c = GetParam();
  TBitmap source(c.sourceWidth, c.sourceHeight);
  // A fixed-seed linear congruential generator, so the noise is the same on every run.
  uint32_t state = 12345;
  for (int y = 0; y < c.sourceHeight; ++y)
    for (int x = 0; x < c.sourceWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      // Writes 32-bit words straight into the scan line, opaque, with the top 24 bits of the state
      // as red, green and blue.
      reinterpret_cast<uint32_t*>(source.Image().scanLine(y))[x] = 0xFF000000u | (state >> 8);
    }
  const TRect from{0, 0, c.sourceWidth, c.sourceHeight};
  // Each case's dest rectangle covers the whole 9 x 7 target, so every target pixel is compared.
  TBitmap target(9, 7);
  target.Canvas().StretchHalftone(c.dest, source, from);
  int mismatches = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const TColor expected = (NaiveHalftoneChannel(source, c.dest, from, x, y, 16) << 16) |
                              (NaiveHalftoneChannel(source, c.dest, from, x, y, 8) << 8) |
                              NaiveHalftoneChannel(source, c.dest, from, x, y, 0);
      // Mismatches are counted and checked once at the end.
      if (target.Canvas().Pixel(x, y) != expected) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0) << c.what;
}

// 23 x 17 enlarged into 44 x 30 and placed partly off the target, 61 x 45 reduced into 9 x 7, and
// 1500 x 800 into 15 x 14.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapHalftoneNoise,
                         ::testing::Values(NoiseCase{"enlarged window", 23, 17, {-11, -6, 33, 24}},
                                           NoiseCase{"reduced", 61, 45, {0, 0, 9, 7}},
                                           NoiseCase{"large source", 1500, 800, {-2, -3, 13, 11}}));

TEST(BitmapHalftone, SourceRectangleSelectsThePartAndDestinationIsClipped) {
  const TBitmap source = Marked(6, 4);
  TBitmap target = Filled(3, 3, clWhite);
  // 1:1 copy of source (2,1)-(5,3) placed at (-1, 1): only its last two columns and
  // first two rows land in the target.
  target.Canvas().StretchHalftone({-1, 1, 2, 3}, source, {2, 1, 5, 3});
  // Target 0, 1 is the second column of the placed copy, which is source column 2 + 1 = 3 in row
  // 1.
  EXPECT_EQ(target.Canvas().Pixel(0, 1), Marker(3, 1));
  EXPECT_EQ(target.Canvas().Pixel(1, 1), Marker(4, 1));
  EXPECT_EQ(target.Canvas().Pixel(0, 2), Marker(3, 2));
  EXPECT_EQ(target.Canvas().Pixel(1, 2), Marker(4, 2));
  // Column 2 lies right of the destination and row 0 lies above it, so both keep white.
  EXPECT_EQ(target.Canvas().Pixel(2, 1), clWhite);
  EXPECT_EQ(target.Canvas().Pixel(0, 0), clWhite);
}

struct LineCase {
  int x0, y0, x1, y1;
  std::set<std::pair<int, int>> pixels;
};

class BitmapLines : public ::testing::TestWithParam<LineCase> {};

// Pixels are drawn from the start point up to, but not including, the end point. Lines beyond the
// bitmap are clipped, and a zero-length line draws nothing.
TEST_P(BitmapLines, DrawTheLineWithoutItsEndPoint) {
  const LineCase c = GetParam();
  TBitmap bitmap(8, 6);
  bitmap.Canvas().penColor = clRed;
  bitmap.Canvas().MoveTo(c.x0, c.y0);
  bitmap.Canvas().LineTo(c.x1, c.y1);
  EXPECT_EQ(PixelsOfColour(bitmap, clRed), c.pixels);
}

// Worked case 0, 0 to 6, 2: six pixels, one per column, with y stepping to 1 at x = 2 and to 2 at
// x = 5; 6, 2 itself is not drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapLines,
    ::testing::Values(LineCase{1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
                      LineCase{5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
                      LineCase{3, 5, 3, 2, {{3, 5}, {3, 4}, {3, 3}}},
                      LineCase{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
                      LineCase{0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
                      LineCase{2, 0, 0, 6, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 5}}},
                      LineCase{2, 2, 2, 2, {}}, LineCase{-2, 1, 2, 1, {{0, 1}, {1, 1}}},
                      LineCase{6, 4, 10, 4, {{6, 4}, {7, 4}}}));

TEST(BitmapLines, RulerBaseLineAndTicksAreExact) {
  TBitmap bitmap(320, 240);
  TCanvas& canvas = bitmap.Canvas();
  canvas.penColor = clRed;
  // The base line has 185 pixels, 40 to 224, since 225 is excluded. The tick runs from 230 up to
  // 216 and shares pixel 132, 230 with the base line.
  canvas.MoveTo(40, 230);
  canvas.LineTo(225, 230);
  canvas.MoveTo(132, 230);
  canvas.LineTo(132, 215);
  std::set<std::pair<int, int>> expected;
  for (int x = 40; x <= 224; ++x) expected.insert({x, 230});
  for (int y = 216; y <= 230; ++y) expected.insert({132, y});
  EXPECT_EQ(PixelsOfColour(bitmap, clRed), expected);
}

TEST(BitmapLines, LineToContinuesFromTheLastEndPoint) {
  TBitmap bitmap(4, 4);
  bitmap.Canvas().penColor = clBlue;
  bitmap.Canvas().MoveTo(0, 0);
  bitmap.Canvas().LineTo(2, 0);
  // The second LineTo starts at 2, 0, the end point of the first line, and draws that point as its
  // own first pixel.
  bitmap.Canvas().LineTo(2, 2);
  EXPECT_EQ(PixelsOfColour(bitmap, clBlue),
            (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
}

// Text needs Qt's font database, which needs a GUI application object.
class BitmapText : public test::GuiTest {
protected:
  struct Box {
    // Starts inverted, so when no pixel changed, right and bottom stay below left and top.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  };
  // The bounding box of the pixels that differ from background.
  static Box Changed(TBitmap& bitmap, TColor background) {
    Box box;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.Canvas().Pixel(x, y) != background) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          // Right and bottom are exclusive, one past the last changed pixel.
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }
  static TBitmap Labelled(int x, int y, int points, const std::string& text) {
    TBitmap bitmap = Filled(320, 240, 0x808080);
    TCanvas& canvas = bitmap.Canvas();
    // brushColor fills the box behind the text, and the font colour draws the glyphs.
    canvas.brushColor = clWhite;
    canvas.font.sizePoints = points;
    canvas.font.color = clBlue;
    canvas.font.bold = true;
    canvas.TextOut(x, y, text);
    return bitmap;
  }
};

TEST_F(BitmapText, TextOfTheFontColourOnAnOpaqueBackgroundBox) {
  TBitmap bitmap = Labelled(200, 10, 18, "25X");
  const Box box = Changed(bitmap, 0x808080);
  // The white box starts exactly at the TextOut position.
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.top, 10);
  EXPECT_GE(box.bottom - box.top, 24); // 18 points at 96 dpi: 24 pixels
  EXPECT_LE(box.bottom - box.top, 40);
  EXPECT_GT(box.right - box.left, 24);
  EXPECT_LT(box.right - box.left, 100);
  size_t blue = 0, white = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const TColor pixel = bitmap.Canvas().Pixel(x, y);
      // Only two colours may appear inside the box, so the glyphs are drawn without blending into
      // the background.
      EXPECT_TRUE(pixel == clBlue || pixel == clWhite) << std::hex << pixel;
      (pixel == clBlue ? blue : white)++;
    }
  EXPECT_GT(blue, 40u);
  EXPECT_GT(white, blue);
  EXPECT_EQ(bitmap.Canvas().Pixel(box.left, box.top), clWhite); // the background corner
}

// One canvas drawing many texts in turn (more than it keeps rendered) draws each exactly as a
// fresh canvas would: a kept box is only reused for the same text, font, colours and format.
TEST_F(BitmapText, EachTextIsDrawnAsAFreshCanvasWouldDrawIt) {
  struct Variant {
    std::string text;
    int points;
    TColor ink, background;
    bool bold;
  };
  // Each of the first six differs from the first in one thing only; the rest push it out.
  std::vector<Variant> variants = {
      {"25X", 18, clBlue, clWhite, true},  {"25X", 18, clBlue, clBlack, true},
      {"25X", 18, clWhite, clWhite, true}, {"25X", 12, clBlue, clWhite, true},
      {"25X", 18, clBlue, clWhite, false}, {"26X", 18, clBlue, clWhite, true}};
  // Six more texts with other settings, so earlier kept renderings can be pushed out before the
  // second round.
  for (int i = 1; i <= 6; ++i)
    variants.push_back({std::to_string(i) + "X", 12, clRed, clWhite, false});
  for (PixelFormat format : {PixelFormat::Bits32, PixelFormat::Bits24}) {
    TBitmap reused = Filled(320, 240, 0x808080, format);
    // In the second round each text is drawn again after all the others.
    for (int round = 0; round < 2; ++round)
      for (const Variant& v : variants) {
        TBitmap fresh = Filled(320, 240, 0x808080, format);
        for (TBitmap* bitmap : {&reused, &fresh}) {
          TCanvas& canvas = bitmap->Canvas();
          canvas.brushColor = v.background;
          canvas.font.sizePoints = v.points;
          canvas.font.color = v.ink;
          canvas.font.bold = v.bold;
          canvas.TextOut(300, 5, v.text); // clipped at the right edge
        }
        // ASSERT stops at the first differing text, so that text is the one reported.
        ASSERT_EQ(reused.Image(), fresh.Image()) << v.text << " round " << round;
        // The reused bitmap is repainted grey, so the next comparison sees only the next text.
        reused.Canvas().brushColor = 0x808080;
        reused.Canvas().FillRect({0, 0, 320, 240});
      }
  }
}

TEST_F(BitmapText, LargerPointSizeMakesLargerText) {
  TBitmap small = Labelled(10, 10, 12, "0.95mm");
  TBitmap large = Labelled(10, 10, 18, "0.95mm");
  const Box s = Changed(small, 0x808080), l = Changed(large, 0x808080);
  EXPECT_GE(s.bottom - s.top, 16); // 12 points: 16 pixels
  EXPECT_GT(l.bottom - l.top, s.bottom - s.top);
  EXPECT_GT(l.right - l.left, s.right - s.left);
}

TEST_F(BitmapText, TextIsClippedAtTheEdgeAndDrawnTheSameOffTheWindowThread) {
  TBitmap here = Labelled(300, 230, 12, "3.20mm");
  TBitmap there;
  // Drawn on a worker thread into a bitmap that the main thread compares after join.
  std::thread worker([&] { there = Labelled(300, 230, 12, "3.20mm"); });
  worker.join();
  EXPECT_FALSE(PixelsOfColour(here, clBlue).empty());
  // Blue glyph pixels and white box pixels must match exactly; the text at 300, 230 runs off the
  // right and bottom edges.
  EXPECT_EQ(PixelsOfColour(here, clBlue), PixelsOfColour(there, clBlue));
  EXPECT_EQ(PixelsOfColour(here, clWhite), PixelsOfColour(there, clWhite));
}

// Little-endian fields of a saved file.
uint32_t Field(const std::string& bytes, size_t offset, int size) {
  uint32_t value = 0;
  // Builds the value from the highest byte down: bytes 4E 00 00 00 at offset 2 read as 78.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | uint8_t(bytes[offset + i]);
  return value;
}

TEST(BitmapFile, SavesA24BitBottomUpWindowsBitmap) {
  test::TempFolder folder;
  const TBitmap bitmap = Marked(3, 2);
  std::string error;
  ASSERT_TRUE(bitmap.SaveToFile(folder / "a.BMP", &error)) << error;
  const std::string bytes = folder.ReadFile("a.BMP");
  // Each row of 3 pixels is 9 bytes, padded to 12, a multiple of 4, after 54 header bytes.
  ASSERT_EQ(bytes.size(), 54u + 2 * 12); // rows of 9 bytes padded to 12
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // File size 78, pixel offset 54, info header size 40, width 3, height 2 (positive, so rows are
  // stored bottom up), no compression, image size 24 and no palette colours.
  const std::vector<std::pair<size_t, uint32_t>> fields = {{2, 78}, {10, 54}, {14, 40}, {18, 3},
                                                           {22, 2}, {30, 0},  {34, 24}, {46, 0}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(Field(bytes, offset, 4), value) << offset;
  EXPECT_EQ(Field(bytes, 26, 2), 1u);  // planes
  EXPECT_EQ(Field(bytes, 28, 2), 24u); // bits per pixel
  // First stored row is the bottom one, blue-green-red per pixel.
  EXPECT_EQ(Field(bytes, 54, 3), Marker(0, 1));
  // Pixel 1 starts 3 bytes after pixel 0. Its blue, green and red bytes, read little-endian, give
  // the 0xRRGGBB of a TColor.
  EXPECT_EQ(Field(bytes, 57, 3), Marker(1, 1));
  // Bytes 63 to 65 are the padding after the 9 pixel bytes; the top row starts at 54 + 12 = 66.
  EXPECT_EQ(Field(bytes, 63, 3), 0u); // padding
  EXPECT_EQ(Field(bytes, 66, 3), Marker(0, 0));
  // No a.BMP.part file remains beside the saved file.
  EXPECT_FALSE(std::filesystem::exists(folder / "a.BMP.part"));
}

TEST(BitmapFile, SavedBitmapLoadsBackEqual) {
  test::TempFolder folder;
  for (PixelFormat format : {PixelFormat::Bits32, PixelFormat::Bits24}) {
    TBitmap original = Marked(5, 4, format);
    ASSERT_TRUE(original.SaveToFile(folder / "b.bmp"));
    TBitmap loaded;
    std::string error;
    ASSERT_TRUE(loaded.LoadFromFile(folder / "b.bmp", &error)) << error;
    // Both formats load back as Bits24, the format of the saved file.
    EXPECT_EQ(loaded.Format(), PixelFormat::Bits24);
    ASSERT_EQ(loaded.Width(), 5);
    ASSERT_EQ(loaded.Height(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(loaded.Canvas().Pixel(x, y), Marker(x, y));
  }
}

std::string Le(uint32_t value, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out.push_back(char(value >> (8 * i)));
  return out;
}

std::string BmpHeaders(int width, int height, int bits, uint32_t dataSize, uint32_t colours) {
  // Pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per palette
  // colour.
  const uint32_t offset = 54 + colours * 4;
  // Field order: signature, file size, reserved, pixel offset, header size, width, height, planes
  // 1, bits, compression 0, data size, two resolutions 0, colours used, and important colours 0.
  return "BM" + Le(offset + dataSize, 4) + Le(0, 4) + Le(offset, 4) + Le(40, 4) + Le(width, 4) +
         Le(height, 4) + Le(1, 2) + Le(bits, 2) + Le(0, 4) + Le(dataSize, 4) + Le(0, 4) + Le(0, 4) +
         Le(colours, 4) + Le(0, 4);
}

TEST(BitmapFile, LoadsPaletteAnd32BitFiles) {
  test::TempFolder folder;
  // 8 bits, 2 x 2, palette of red and blue, rows padded to 4 bytes, bottom row first.
  folder.WriteFile("p.bmp", BmpHeaders(2, 2, 8, 8, 2) + Le(0x00FF0000, 4) + Le(0x000000FF, 4) +
                                std::string("\x01\x00\x00\x00\x00\x01\x00\x00", 8));
  // 32 bits, 2 x 1, blue-green-red-unused.
  folder.WriteFile("t.bmp", BmpHeaders(2, 1, 32, 8, 0) + Le(0x00123456, 4) + Le(0x00ABCDEF, 4));
  TBitmap palette, wide;
  std::string error;
  ASSERT_TRUE(palette.LoadFromFile(folder / "p.bmp", &error)) << error;
  ASSERT_TRUE(wide.LoadFromFile(folder / "t.bmp", &error)) << error;
  // Palette entries are stored as blue, green, red, unused, so Le(0x00FF0000) is red and
  // Le(0x000000FF) is blue. The first stored row holds indices 1, 0 and is the bottom row, y = 1.
  EXPECT_EQ(palette.Canvas().Pixel(0, 1), clBlue);
  EXPECT_EQ(palette.Canvas().Pixel(1, 1), clRed);
  EXPECT_EQ(palette.Canvas().Pixel(0, 0), clRed);
  EXPECT_EQ(palette.Canvas().Pixel(1, 0), clBlue);
  // A 32-bit file stays Bits32. Le(0x00123456) stores 56 34 12 00: blue 56, green 34, red 12.
  EXPECT_EQ(wide.Format(), PixelFormat::Bits32);
  EXPECT_EQ(wide.Canvas().Pixel(0, 0), 0x123456u);
  EXPECT_EQ(wide.Canvas().Pixel(1, 0), 0xABCDEFu);
}

TEST(BitmapFile, FailedLoadsLeaveTheBitmapAndSayWhy) {
  test::TempFolder folder;
  folder.WriteFile("garbage.bmp", "this is not a picture at all, just some text");
  // The first 30 header bytes of a 64 x 64 file, cut off before the header ends.
  folder.WriteFile("cut.bmp", BmpHeaders(64, 64, 24, 64 * 64 * 3, 0).substr(0, 30));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {folder / "missing.bmp", "Cannot open file " + (folder / "missing.bmp")},
      {folder / "garbage.bmp", "Bitmap image is not valid"},
      {folder / "cut.bmp", "Bitmap image is not valid"}};
  for (const auto& [path, reason] : cases) {
    TBitmap bitmap = Filled(2, 2, clGreen);
    std::string error;
    EXPECT_FALSE(bitmap.LoadFromFile(path, &error)) << path;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    // A failed load keeps the bitmap's size and pixels.
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clGreen);
  }
}

TEST(BitmapFile, SaveIntoAMissingFolderFailsWithAReason) {
  test::TempFolder folder;
  std::string error;
  EXPECT_FALSE(Marked(2, 2).SaveToFile(folder / "no/such/folder/x.bmp", &error));
  EXPECT_NE(error.find("x.bmp"), std::string::npos) << error;
  // A default TBitmap cannot be saved, and no file is left behind.
  EXPECT_FALSE(TBitmap().SaveToFile(folder / "empty.bmp", &error));
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.bmp"));
}

} // namespace
} // namespace vexa

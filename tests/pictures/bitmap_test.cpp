/*
 * Tests the drawing, resampling, text and bitmap file routines that work on QImage pictures. Most
 * pictures come from Marked, where Marker gives every pixel of a small picture its own colour, so
 * a pixel copied from the wrong place or scaled wrongly shows up as a wrong value at a known
 * position. Checks compare single pixels or the set of pixels of one colour. Box resampling is
 * checked both against hand-worked averages and against NaiveHalftoneChannel, a slow exact
 * reference. Text tests run under a GUI application object, and the file tests write and read
 * bitmaps in a temporary folder.
 */
#include "pictures/BmpFile.h"
#include "pictures/BoxResample.h"
#include "pictures/PictureDrawing.h"
#include "pictures/TextBoxes.h"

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

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;
using test::FillRect;

// A colour that differs for every pixel of a small picture.
QRgb Marker(int x, int y) {
  // Red holds 0x10 + x and green 0x20 + y, so colours stay distinct as long as the blue sum 0x30 +
  // 3x + y stays below 0x100. For example, Marker(1, 2) is 0xFF102030 + 0x010000 + 0x0200 + 3 + 2
  // = 0xFF112235.
  return 0xFF000000u | (0x102030u + (QRgb(x) << 16) + (QRgb(y) << 8) + x * 3 + y);
}

constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);

// The colour without its alpha, as a bitmap file stores it.
uint32_t Rgb(QRgb color) { return color & 0xFFFFFFu; }

// Paints pixel by pixel with FillRect over a black picture of the requested format.
QImage Marked(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage picture = BlackPicture(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) FillRect(picture, QRect(x, y, 1, 1), Marker(x, y));
  return picture;
}

QImage Filled(int width, int height, QRgb color, QImage::Format format = QImage::Format_RGB32) {
  return test::Filled(width, height, color, format);
}

// Compares whole QRgb values, alpha included, so expected colours carry the opaque alpha that qRgb
// and Marker give.
std::set<std::pair<int, int>> PixelsOfColour(const QImage& picture, QRgb color) {
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) == color) found.insert({x, y});
  return found;
}

class BitmapFormats : public ::testing::TestWithParam<QImage::Format> {};
INSTANTIATE_TEST_SUITE_P(Both, BitmapFormats,
                         ::testing::Values(QImage::Format_RGB888, QImage::Format_RGB32));

TEST_P(BitmapFormats, NewBitmapIsBlackInItsFormat) {
  const QImage bitmap = BlackPicture(7, 5, GetParam());
  EXPECT_EQ(bitmap.width(), 7);
  EXPECT_EQ(bitmap.height(), 5);
  EXPECT_EQ(bitmap.format(), GetParam());
  // 7 x 5 = 35 pixels, all black.
  EXPECT_EQ(PixelsOfColour(bitmap, kBlack).size(), 35u);
}

TEST_P(BitmapFormats, FillRectPaintsTheBrushColourInsideTheClippedRectangle) {
  QImage bitmap = BlackPicture(6, 4, GetParam());
  // The rectangle spans x 4 to 8 and y -3 to 1. Clipped to the 6 x 4 picture, only x 4..5 and y
  // 0..1 remain, which leaves 24 - 4 = 20 pixels black.
  FillRect(bitmap, QRect(4, -3, 5, 5), qRgb(0x12, 0x34, 0x56)); // partly outside
  EXPECT_EQ(PixelsOfColour(bitmap, qRgb(0x12, 0x34, 0x56)),
            (std::set<std::pair<int, int>>{{4, 0}, {5, 0}, {4, 1}, {5, 1}}));
  EXPECT_EQ(PixelsOfColour(bitmap, kBlack).size(), 20u);
}

// QImage copies share their data until one is written, so drawing into one must leave the
// copy-constructed and the assigned pictures red.
TEST(Bitmap, CopyIsIndependentOfTheOriginal) {
  QImage original = Filled(3, 3, kRed);
  QImage copy(original);
  QImage assigned;
  assigned = original;
  DrawLineWithoutEnd(original, {0, 1}, {3, 1}, kGreen);
  // Stretching a 1 x 1 green picture over the whole 3 x 3 turns every pixel green.
  StretchNearest(original, QRect(0, 0, 3, 3), Filled(1, 1, kGreen));
  EXPECT_EQ(original.pixel(1, 1), kGreen);
  EXPECT_EQ(copy.pixel(1, 1), kRed);
  EXPECT_EQ(assigned.pixel(1, 1), kRed);
  DrawPicture(copy, {0, 0}, Filled(1, 1, kGreen)); // drawing into the copy changes the copy only
  EXPECT_EQ(copy.pixel(0, 0), kGreen);
  EXPECT_EQ(assigned.pixel(0, 0), kRed);
}

struct DrawCase {
  int x, y;
  QImage::Format sourceFormat;
  QImage::Format targetFormat = QImage::Format_RGB32;
};

class DrawClipping : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawClipping, CopiesPixelForPixelAndClipsAtTheEdges) {
  const DrawCase c = GetParam();
  const QImage source = Marked(4, 3, c.sourceFormat);
  QImage target = Filled(6, 5, qRgb(0xAB, 0xCD, 0xEF), c.targetFormat);
  DrawPicture(target, {c.x, c.y}, source);
  EXPECT_EQ(target.format(), c.targetFormat);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Target pixel (x, y) shows source pixel (x - origin) when that falls inside the 4 x 3
      // source; otherwise the fill colour stays.
      const int sx = x - c.x, sy = y - c.y;
      const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 3;
      EXPECT_EQ(target.pixel(x, y), inside ? Marker(sx, sy) : qRgb(0xAB, 0xCD, 0xEF))
          << "at " << x << "," << y;
    }
}

// The origins cover full overlap, partial overlap at each edge, no overlap at (6, 0) and (-4, 0),
// and mixed source and target formats.
INSTANTIATE_TEST_SUITE_P(
    Origins, DrawClipping,
    ::testing::Values(DrawCase{0, 0, QImage::Format_RGB32}, DrawCase{1, 1, QImage::Format_RGB32},
                      DrawCase{4, 3, QImage::Format_RGB32}, DrawCase{-2, -1, QImage::Format_RGB32},
                      DrawCase{-3, 3, QImage::Format_RGB888},
                      DrawCase{5, -2, QImage::Format_RGB888}, DrawCase{6, 0, QImage::Format_RGB32},
                      DrawCase{-4, 0, QImage::Format_RGB888}, DrawCase{2, 1, QImage::Format_RGB888},
                      DrawCase{1, 1, QImage::Format_RGB32, QImage::Format_RGB888},
                      DrawCase{-1, 2, QImage::Format_RGB888, QImage::Format_RGB888}));

TEST(BitmapStretchDraw, DoublingRepeatsEachPixel) {
  const QImage source = Marked(2, 2);
  QImage target = BlackPicture(4, 4);
  StretchNearest(target, QRect(0, 0, 4, 4), source);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.pixel(x, y), Marker(x / 2, y / 2)) << x << "," << y;
}

TEST(BitmapStretchDraw, HalvingKeepsEveryOtherPixel) {
  const QImage source = Marked(4, 4, QImage::Format_RGB888);
  QImage target = BlackPicture(2, 2);
  StretchNearest(target, QRect(0, 0, 2, 2), source);
  EXPECT_EQ(target.pixel(0, 0), Marker(0, 0));
  // The source index is the target index times 2, so columns and rows 0 and 2 are kept and 1 and 3
  // are dropped.
  EXPECT_EQ(target.pixel(1, 0), Marker(2, 0));
  EXPECT_EQ(target.pixel(0, 1), Marker(0, 2));
  EXPECT_EQ(target.pixel(1, 1), Marker(2, 2));
}

TEST(BitmapStretchDraw, OddRatiosPickTheSourcePixelByIntegerScaling) {
  const QImage source = Marked(3, 2);
  QImage target = Filled(6, 3, kWhite);
  StretchNearest(target, QRect(1, 0, 5, 3), source); // 3 -> 5 columns, 2 -> 3 rows
  const int columnSource[] = {0, 0, 1, 1, 2};        // i * 3 / 5
  const int rowSource[] = {0, 0, 1};                 // j * 2 / 3
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(target.pixel(0, y), kWhite);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(target.pixel(1 + i, y), Marker(columnSource[i], rowSource[y]));
  }
}

TEST(BitmapStretchDraw, DestinationBeyondTheEdgesIsClipped) {
  const QImage source = Marked(2, 2);
  QImage target = BlackPicture(3, 3);
  StretchNearest(target, QRect(-2, -2, 4, 4), source); // each source pixel 2 x 2
  // The destination spans -2..1, so only source pixel (1, 1), covering 0..1, reaches the target;
  // (2, 2) lies beyond the destination and stays black.
  EXPECT_EQ(target.pixel(0, 0), Marker(1, 1));
  EXPECT_EQ(target.pixel(1, 1), Marker(1, 1));
  EXPECT_EQ(target.pixel(2, 2), kBlack);
}

uint32_t Red(QRgb c) { return (c >> 16) & 0xFF; }
uint32_t Green(QRgb c) { return (c >> 8) & 0xFF; }
uint32_t Blue(QRgb c) { return c & 0xFF; }

TEST(BitmapHalftone, TwoByTwoIntoOnePixelIsTheAverage) {
  QImage source = BlackPicture(2, 2);
  const QRgb colours[] = {qRgb(0x0A, 0x14, 0x00), qRgb(0x14, 0x28, 0xFF), qRgb(0x1E, 0x3C, 0x00),
                          qRgb(0x28, 0x50, 0xFF)};
  for (int i = 0; i < 4; ++i) FillRect(source, QRect(i % 2, i / 2, 1, 1), colours[i]);
  // The source is RGB32 and the target RGB888, so the average also crosses formats.
  QImage target = BlackPicture(1, 1, QImage::Format_RGB888);
  BoxResample(target, QRect(0, 0, 1, 1), source, QRect(0, 0, 2, 2));
  const QRgb average = target.pixel(0, 0);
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
  // The source is two rows tall and the target three, so rows are also resampled 2 -> 3; because
  // each column is uniform, every target row must equal expectedReds.
  QImage source = BlackPicture(width, 2);
  for (int x = 0; x < width; ++x)
    FillRect(source, QRect(x, 0, 1, 2), qRgb(int(c.sourceReds[size_t(x)]), 0, 0));
  QImage target = BlackPicture(c.targetWidth, 3);
  BoxResample(target, QRect(0, 0, c.targetWidth, 3), source, QRect(0, 0, width, 2));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < c.targetWidth; ++x)
      EXPECT_EQ(target.pixel(x, y), qRgb(int(c.expectedReds[size_t(x)]), 0, 0)) << x << "," << y;
}

// Worked 5 -> 3 case: (50 * 3 + 100 * 2) / 5 = 70, (100 + 150 * 3 + 200) / 5 = 150, and (200 * 2 +
// 250 * 3) / 5 = 230.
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

// A uniform source is enlarged from 320 x 240 to 470 x 352, and a 320 x 240 window of it is read
// back at (75, 56). Both steps must keep the exact colour in every pixel, so the weights must add
// up with no rounding drift.
TEST(BitmapHalftone, UniformColourStaysExactAtTheZoomCorrectionScale) {
  const QRgb colour = qRgb(0x3C, 0x7F, 0xA1);
  const QImage source = Filled(320, 240, colour);
  QImage enlarged = BlackPicture(470, 352, QImage::Format_RGB888);
  BoxResample(enlarged, QRect(0, 0, 470, 352), source, QRect(0, 0, 320, 240));
  QImage panel = BlackPicture(320, 240, QImage::Format_RGB888);
  BoxResample(panel, QRect(0, 0, 320, 240), enlarged, QRect(75, 56, 320, 240));
  EXPECT_EQ(PixelsOfColour(enlarged, colour).size(), 470u * 352u);
  EXPECT_EQ(PixelsOfColour(panel, colour).size(), 320u * 240u);
}

// The exact area-weighted average of one channel for target pixel (tx, ty) of dest, computed
// the slow way: every source pixel's overlap with the target pixel, in whole units.
uint32_t NaiveHalftoneChannel(const QImage& source, const QRect& dest, const QRect& from, int tx,
                              int ty, int shift) {
  // Every length is multiplied by the other rectangle's size so that all edges are whole numbers;
  // in these units a target pixel is sw wide and sh tall.
  const int64_t sw = from.width(), sh = from.height(), dw = dest.width(), dh = dest.height();
  const int64_t ox = tx - dest.x(), oy = ty - dest.y();
  uint64_t sum = 0;
  // Source pixel s covers [s * d, (s + 1) * d) and the target pixel [o * s, (o + 1) * s).
  for (int64_t sy = oy * sh / dh; sy <= ((oy + 1) * sh - 1) / dh; ++sy) {
    // hy and hx are the overlaps of the source pixel with the target pixel. The loop bounds are
    // the first and last source pixels that can overlap, and a zero overlap is skipped.
    const int64_t hy = std::min((sy + 1) * dh, (oy + 1) * sh) - std::max(sy * dh, oy * sh);
    if (hy <= 0) continue;
    for (int64_t sx = ox * sw / dw; sx <= ((ox + 1) * sw - 1) / dw; ++sx) {
      const int64_t hx = std::min((sx + 1) * dw, (ox + 1) * sw) - std::max(sx * dw, ox * sw);
      if (hx <= 0) continue;
      // Source coordinates are clamped so that reads stay inside the picture.
      const int px = std::clamp(from.x() + int(sx), 0, source.width() - 1);
      const int py = std::clamp(from.y() + int(sy), 0, source.height() - 1);
      const QRgb c = source.pixel(px, py) & 0xFFFFFFu;
      sum += uint64_t(hx * hy) * ((c >> shift) & 0xFF);
    }
  }
  // The overlaps of one target pixel add up to sw * sh, so dividing by that with half of it added
  // gives the rounded average. Along a row in the 3 -> 2 case, target 0 spans [0, 3) against
  // source 0 at [0, 2) and source 1 at [2, 4), giving weights 2 and 1 and (0 * 2 + 90 * 1) / 3 =
  // 30.
  const uint64_t total = uint64_t(sw * sh);
  return static_cast<uint32_t>((sum + total / 2) / total);
}

struct NoiseCase {
  const char* what;
  int sourceWidth, sourceHeight;
  QRect dest; // on a 9 x 7 target
};

class BitmapHalftoneNoise : public ::testing::TestWithParam<NoiseCase> {};

// Random pixels, so that every rounding and every weight counts; the second case's source is
// large enough for the resampler's other arithmetic.
TEST_P(BitmapHalftoneNoise, MatchesTheExactAverageEverywhere) {
  const NoiseCase c = GetParam();
  QImage source = BlackPicture(c.sourceWidth, c.sourceHeight);
  // A linear congruential generator with a fixed seed, so every run draws the same pixels; the top
  // 24 bits of the state become the colour under an opaque alpha.
  uint32_t state = 12345;
  for (int y = 0; y < c.sourceHeight; ++y)
    for (int x = 0; x < c.sourceWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      reinterpret_cast<uint32_t*>(source.scanLine(y))[x] = 0xFF000000u | (state >> 8);
    }
  const QRect from(0, 0, c.sourceWidth, c.sourceHeight);
  QImage target = BlackPicture(9, 7);
  BoxResample(target, c.dest, source, from);
  int mismatches = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const QRgb expected = 0xFF000000u |
                            (NaiveHalftoneChannel(source, c.dest, from, x, y, 16) << 16) |
                            (NaiveHalftoneChannel(source, c.dest, from, x, y, 8) << 8) |
                            NaiveHalftoneChannel(source, c.dest, from, x, y, 0);
      if (target.pixel(x, y) != expected) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0) << c.what;
}

// The first destination is larger than the 9 x 7 target and starts left of and above it, so only a
// middle part of the enlarged picture lands. The last case reduces 1500 x 800 into 15 x 14.
INSTANTIATE_TEST_SUITE_P(Cases, BitmapHalftoneNoise,
                         ::testing::Values(NoiseCase{"enlarged window", 23, 17, {-11, -6, 44, 30}},
                                           NoiseCase{"reduced", 61, 45, {0, 0, 9, 7}},
                                           NoiseCase{"large source", 1500, 800, {-2, -3, 15, 14}}));

TEST(BitmapHalftone, SourceRectangleSelectsThePartAndDestinationIsClipped) {
  const QImage source = Marked(6, 4);
  QImage target = Filled(3, 3, kWhite);
  // 1:1 copy of source (2,1)-(5,3) placed at (-1, 1): only its last two columns and
  // first two rows land in the target.
  BoxResample(target, QRect(-1, 1, 3, 2), source, QRect(2, 1, 3, 2));
  EXPECT_EQ(target.pixel(0, 1), Marker(3, 1));
  EXPECT_EQ(target.pixel(1, 1), Marker(4, 1));
  EXPECT_EQ(target.pixel(0, 2), Marker(3, 2));
  EXPECT_EQ(target.pixel(1, 2), Marker(4, 2));
  // Target column 2 and row 0 lie outside the destination rectangle, so they keep the white fill.
  EXPECT_EQ(target.pixel(2, 1), kWhite);
  EXPECT_EQ(target.pixel(0, 0), kWhite);
}

struct LineCase {
  int x0, y0, x1, y1;
  std::set<std::pair<int, int>> pixels;
};

class BitmapLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(BitmapLines, DrawTheLineWithoutItsEndPoint) {
  const LineCase c = GetParam();
  QImage bitmap = BlackPicture(8, 6);
  DrawLineWithoutEnd(bitmap, {c.x0, c.y0}, {c.x1, c.y1}, kRed);
  EXPECT_EQ(PixelsOfColour(bitmap, kRed), c.pixels);
}

// The start point is always drawn and the end point never is, in either direction. A zero-length
// line draws nothing, and parts outside the 8 x 6 picture are clipped, so (-2, 1)-(2, 1) leaves
// only x 0 and 1.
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

// The base line covers x 40..224 without 225, and the tick runs from 230 up to 216 without 215,
// sharing (132, 230) with the base line.
TEST(BitmapLines, RulerBaseLineAndTicksAreExact) {
  QImage bitmap = BlackPicture(320, 240);
  DrawLineWithoutEnd(bitmap, {40, 230}, {225, 230}, kRed);
  DrawLineWithoutEnd(bitmap, {132, 230}, {132, 215}, kRed);
  std::set<std::pair<int, int>> expected;
  for (int x = 40; x <= 224; ++x) expected.insert({x, 230});
  for (int y = 216; y <= 230; ++y) expected.insert({132, y});
  EXPECT_EQ(PixelsOfColour(bitmap, kRed), expected);
}

// Because each line leaves out its end point, the second line's start fills the corner (2, 0)
// exactly once.
TEST(BitmapLines, ALineFromTheLastOnesEndPointJoinsIt) {
  QImage bitmap = BlackPicture(4, 4);
  DrawLineWithoutEnd(bitmap, {0, 0}, {2, 0}, kBlue);
  DrawLineWithoutEnd(bitmap, {2, 0}, {2, 2}, kBlue);
  EXPECT_EQ(PixelsOfColour(bitmap, kBlue),
            (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
}

// Text needs Qt's font database, which needs a GUI application object.
class BitmapText : public test::GuiTest {
protected:
  struct Box {
    // The box starts inverted so that the first changed pixel sets all four sides; right and
    // bottom are exclusive.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  };
  // The bounding box of the pixels that differ from background.
  static Box Changed(const QImage& bitmap, QRgb background) {
    Box box;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (bitmap.pixel(x, y) != background) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }
  // Draws bold blue text on a white box into a 320 x 240 grey picture.
  static QImage Labelled(int x, int y, int points, const std::string& text) {
    QImage bitmap = Filled(320, 240, kGrey);
    TextBoxes boxes;
    boxes.Draw(bitmap, {x, y}, text, PictureFont(points, true), kBlue, kWhite);
    return bitmap;
  }
};

TEST_F(BitmapText, TextOfTheFontColourOnAnOpaqueBackgroundBox) {
  QImage bitmap = Labelled(200, 10, 18, "25X");
  const Box box = Changed(bitmap, kGrey);
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.top, 10);
  EXPECT_GE(box.bottom - box.top, 24); // 18 points at 96 dpi: 24 pixels
  EXPECT_LE(box.bottom - box.top, 40);
  EXPECT_GT(box.right - box.left, 24);
  EXPECT_LT(box.right - box.left, 100);
  // Every pixel inside the box must be either the ink or the box colour, so the text is drawn with
  // no blended edge colours.
  size_t blue = 0, white = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const QRgb pixel = bitmap.pixel(x, y);
      EXPECT_TRUE(pixel == kBlue || pixel == kWhite) << std::hex << pixel;
      (pixel == kBlue ? blue : white)++;
    }
  EXPECT_GT(blue, 40u);
  EXPECT_GT(white, blue);
  EXPECT_EQ(bitmap.pixel(box.left, box.top), kWhite); // the background corner
}

// One TextBoxes drawing many texts in turn (more than it keeps rendered) draws each exactly as a
// fresh one would: a kept box is only reused for the same text, font, colours and format.
TEST_F(BitmapText, EachTextIsDrawnAsFreshBoxesWouldDrawIt) {
  struct Variant {
    std::string text;
    int points;
    QRgb ink, background;
    bool bold;
  };
  // Each of the first six differs from the first in one thing only; the rest push it out.
  std::vector<Variant> variants = {
      {"25X", 18, kBlue, kWhite, true},  {"25X", 18, kBlue, kBlack, true},
      {"25X", 18, kWhite, kWhite, true}, {"25X", 12, kBlue, kWhite, true},
      {"25X", 18, kBlue, kWhite, false}, {"26X", 18, kBlue, kWhite, true}};
  // Six more texts, 1X to 6X, push the first variants out of what reusedBoxes keeps, so the second
  // round redraws them after they were dropped.
  for (int i = 1; i <= 6; ++i)
    variants.push_back({std::to_string(i) + "X", 12, kRed, kWhite, false});
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
    QImage reused = Filled(320, 240, kGrey, format);
    TextBoxes reusedBoxes;
    for (int round = 0; round < 2; ++round)
      for (const Variant& v : variants) {
        QImage fresh = Filled(320, 240, kGrey, format);
        TextBoxes freshBoxes;
        const QFont font = PictureFont(v.points, v.bold);
        // clipped at the right edge
        reusedBoxes.Draw(reused, {300, 5}, v.text, font, v.ink, v.background);
        freshBoxes.Draw(fresh, {300, 5}, v.text, font, v.ink, v.background);
        ASSERT_EQ(reused, fresh) << v.text << " round " << round;
        // Only the picture is reset between texts; reusedBoxes carries over, and that carry-over
        // is what is under test.
        reused.fill(QColor(kGrey));
      }
  }
}

TEST_F(BitmapText, LargerPointSizeMakesLargerText) {
  QImage small = Labelled(10, 10, 12, "0.95mm");
  QImage large = Labelled(10, 10, 18, "0.95mm");
  const Box s = Changed(small, kGrey), l = Changed(large, kGrey);
  EXPECT_GE(s.bottom - s.top, 16); // 12 points: 16 pixels
  EXPECT_GT(l.bottom - l.top, s.bottom - s.top);
  EXPECT_GT(l.right - l.left, s.right - s.left);
}

TEST_F(BitmapText, TextIsClippedAtTheEdgeAndDrawnTheSameOffTheWindowThread) {
  QImage here = Labelled(300, 230, 12, "3.20mm");
  QImage there;
  // The same label drawn on another thread must give the same ink and background pixels; at (300,
  // 230) it runs past both the right and the bottom edge.
  std::thread worker([&] { there = Labelled(300, 230, 12, "3.20mm"); });
  worker.join();
  EXPECT_FALSE(PixelsOfColour(here, kBlue).empty());
  EXPECT_EQ(PixelsOfColour(here, kBlue), PixelsOfColour(there, kBlue));
  EXPECT_EQ(PixelsOfColour(here, kWhite), PixelsOfColour(there, kWhite));
}

// Little-endian fields of a saved file.
uint32_t Field(const std::string& bytes, size_t offset, int size) {
  uint32_t value = 0;
  // Bytes are read from the highest down, so 4E 00 00 00 at offset 2 gives 0x4E = 78.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | uint8_t(bytes[offset + i]);
  return value;
}

TEST(BitmapFile, SavesA24BitBottomUpWindowsBitmap) {
  test::TempFolder folder;
  const QImage bitmap = Marked(3, 2);
  std::string error;
  ASSERT_TRUE(WriteBmp24(bitmap, folder / "a.BMP", &error)) << error;
  const std::string bytes = folder.ReadFile("a.BMP");
  // Each row of 3 pixels takes 9 bytes, padded to a multiple of 4, which makes 12; after the 54
  // header bytes the file is 54 + 24 = 78 bytes.
  ASSERT_EQ(bytes.size(), 54u + 2 * 12); // rows of 9 bytes padded to 12
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // Offset and value pairs: file size 78, pixel data at 54, info header of 40, width 3, height 2
  // (positive, so bottom-up), no compression, 24 bytes of pixels and no palette colours.
  const std::vector<std::pair<size_t, uint32_t>> fields = {{2, 78}, {10, 54}, {14, 40}, {18, 3},
                                                           {22, 2}, {30, 0},  {34, 24}, {46, 0}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(Field(bytes, offset, 4), value) << offset;
  EXPECT_EQ(Field(bytes, 26, 2), 1u);  // planes
  EXPECT_EQ(Field(bytes, 28, 2), 24u); // bits per pixel
  // First stored row is the bottom one, blue-green-red per pixel.
  EXPECT_EQ(Field(bytes, 54, 3), Rgb(Marker(0, 1)));
  // Read little-endian, the stored blue, green and red bytes form 0xRRGGBB, which is what Rgb
  // gives.
  EXPECT_EQ(Field(bytes, 57, 3), Rgb(Marker(1, 1)));
  // Offset 63 is 54 + 9, the three padding bytes; the next stored row, the top one, starts at 54 +
  // 12 = 66.
  EXPECT_EQ(Field(bytes, 63, 3), 0u); // padding
  EXPECT_EQ(Field(bytes, 66, 3), Rgb(Marker(0, 0)));
  EXPECT_FALSE(std::filesystem::exists(folder / "a.BMP.part"));
}

TEST(BitmapFile, SavedBitmapLoadsBackEqual) {
  test::TempFolder folder;
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
    QImage original = Marked(5, 4, format);
    ASSERT_TRUE(WriteBmp24(original, folder / "b.bmp"));
    QImage loaded;
    std::string error;
    ASSERT_TRUE(ReadBmp(folder / "b.bmp", loaded, &error)) << error;
    // Both source formats load back as RGB888 with every Marker colour in place.
    EXPECT_EQ(loaded.format(), QImage::Format_RGB888);
    ASSERT_EQ(loaded.width(), 5);
    ASSERT_EQ(loaded.height(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(loaded.pixel(x, y), Marker(x, y));
  }
}

std::string Le(uint32_t value, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out.push_back(char(value >> (8 * i)));
  return out;
}

// A 14-byte file header and a 40-byte info header. The palette's four-byte entries sit between the
// headers and the pixels, so the data offset is 54 + 4 * colours, which is 62 for the two-colour
// file.
std::string BmpHeaders(int width, int height, int bits, uint32_t dataSize, uint32_t colours) {
  const uint32_t offset = 54 + colours * 4;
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
  QImage palette, wide;
  std::string error;
  ASSERT_TRUE(ReadBmp(folder / "p.bmp", palette, &error)) << error;
  ASSERT_TRUE(ReadBmp(folder / "t.bmp", wide, &error)) << error;
  // Palette entries are stored blue, green, red, unused: Le(0x00FF0000) stores 00 00 FF 00, so
  // index 0 is red and index 1 is blue. The first stored row, 01 00, is the bottom one, at y 1.
  EXPECT_EQ(palette.pixel(0, 1), kBlue);
  EXPECT_EQ(palette.pixel(1, 1), kRed);
  EXPECT_EQ(palette.pixel(0, 0), kRed);
  EXPECT_EQ(palette.pixel(1, 0), kBlue);
  // A 32-bit file loads as RGB32; Le(0x00123456) stores 56 34 12 00, which reads as blue 0x56,
  // green 0x34 and red 0x12.
  EXPECT_EQ(wide.format(), QImage::Format_RGB32);
  EXPECT_EQ(wide.pixel(0, 0), qRgb(0x12, 0x34, 0x56));
  EXPECT_EQ(wide.pixel(1, 0), qRgb(0xAB, 0xCD, 0xEF));
}

TEST(BitmapFile, FailedLoadsLeaveTheBitmapAndSayWhy) {
  test::TempFolder folder;
  folder.WriteFile("garbage.bmp", "this is not a picture at all, just some text");
  // Cut to 30 bytes, the file ends inside the info header.
  folder.WriteFile("cut.bmp", BmpHeaders(64, 64, 24, 64 * 64 * 3, 0).substr(0, 30));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {folder / "missing.bmp", "Cannot open file " + (folder / "missing.bmp")},
      {folder / "garbage.bmp", "Bitmap image is not valid"},
      {folder / "cut.bmp", "Bitmap image is not valid"}};
  for (const auto& [path, reason] : cases) {
    // Each failed load must leave the 2 x 2 green bitmap as it was and give a reason that contains
    // the expected text.
    QImage bitmap = Filled(2, 2, kGreen);
    std::string error;
    EXPECT_FALSE(ReadBmp(path, bitmap, &error)) << path;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_EQ(bitmap.width(), 2);
    EXPECT_EQ(bitmap.pixel(1, 1), kGreen);
  }
}

TEST(BitmapFile, SaveIntoAMissingFolderFailsWithAReason) {
  test::TempFolder folder;
  std::string error;
  EXPECT_FALSE(WriteBmp24(Marked(2, 2), folder / "no/such/folder/x.bmp", &error));
  EXPECT_NE(error.find("x.bmp"), std::string::npos) << error;
  // A null QImage is refused, and no file is created for it.
  EXPECT_FALSE(WriteBmp24(QImage(), folder / "empty.bmp", &error));
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.bmp"));
}

} // namespace
} // namespace vexa

/*
 * Tests the zoom-code lookups (magnification, its label, ruler length and ruler label) and the
 * drawing of the ruler and the magnification label on a 320 x 240 picture. Table tests compare
 * against kZoomCases and check the order of values inside the two code ranges that have a ruler
 * length. Drawing tests paint on a flat picture and count or compare exact colours. Ruler lines
 * and ticks are red, the ruler label green and the magnification label blue, each label on a box
 * of the given brush colour. DrawOverlays takes the zoom code from the top byte of a picture id
 * and follows an OverlayChoice.
 */
#include "pictures/Overlays.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <set>
#include <utility>
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);

// Pixels left to right and top to bottom, right and bottom excluded.
struct Area {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Expected results for one zoom code, with the separator the ruler label is written with.
struct ZoomCase {
  uint8_t zoomCode;
  uint8_t magnification;
  const char* magnificationLabel;
  char separator;
  const char* rulerLabel;
};

// Codes from 0x00 to 0x0F and 0x20 to 0x2F get a millimetre label in the given separator. 0x35,
// 0x3F, 0xF0 and 0xF3 have a magnification but an empty ruler label. Codes with magnification 0
// get empty labels for both.
const ZoomCase kZoomCases[] = {
    {0x00, 7, "7X", '.', "3.20mm"},   {0x0F, 25, "25X", '.', "0.90mm"},
    {0x20, 27, "27X", '.', "0.83mm"}, {0x2F, 108, "108X", '.', "0.22mm"},
    {0x2E, 97, "97X", '.', "0.23mm"}, {0x0E, 24, "24X", ',', "0,95mm"},
    {0x0A, 18, "18X", '.', "1.30mm"}, {0x0D, 22, "22X", ',', "1,00mm"},
    {0x23, 42, "42X", '.', "0.53mm"}, {0x35, 48, "48X", '.', ""},
    {0x3F, 48, "48X", ',', ""},       {0xF0, 255, "255X", '.', ""},
    {0xF3, 255, "255X", '.', ""},     {0x10, 0, "", '.', ""},
    {0x4C, 0, "", ',', ""},           {0xE0, 0, "", '.', ""},
};

TEST(Overlays, ZoomCodesGiveMagnificationAndRulerLabels) {
  for (const ZoomCase& c : kZoomCases) {
    SCOPED_TRACE(testing::Message() << "zoom code 0x" << std::hex << int(c.zoomCode));
    EXPECT_EQ(LookupMagnification(c.zoomCode), c.magnification);
    // The label is built from the looked-up magnification, not from the code.
    EXPECT_EQ(MagnificationLabel(LookupMagnification(c.zoomCode)), c.magnificationLabel);
    EXPECT_EQ(RulerLabel(c.zoomCode, c.separator), c.rulerLabel);
  }
}

TEST(Overlays, MagnificationRisesThroughEachRangeAndRulerShrinks) {
  // The two ranges that have a ruler length. Comparing each code from base + 1 with the one before
  // covers all 16 codes of each range.
  const uint8_t ranges[] = {0x00, 0x20};
  for (uint8_t base : ranges) {
    for (uint8_t step = 1; step < 16; ++step) {
      const auto code = static_cast<uint8_t>(base + step);
      EXPECT_GT(LookupMagnification(code), LookupMagnification(code - 1)) << int(code);
      // Dereferencing relies on these ranges always having a length, which the next test checks.
      EXPECT_LT(*RulerLength(code), *RulerLength(code - 1)) << int(code);
    }
  }
  EXPECT_EQ(LookupMagnification(0x2F) - LookupMagnification(0x2E), 11); // 97 then 108
}

TEST(Overlays, RulerLengthOnlyForRangesZeroAndTwo) {
  for (int code = 0; code < 256; ++code) {
    // The range is the high nibble, so 0x35 falls in range 3 and has no length.
    const int range = code / 16;
    EXPECT_EQ(RulerLength(static_cast<uint8_t>(code)).has_value(), range == 0 || range == 2)
        << code;
  }
}

class OverlayDrawing : public test::GuiTest {
protected:
  static QImage Filled(QRgb color) { return test::Filled(320, 240, color); }

  static int CountIn(const QImage& bitmap, const Area& area, QRgb color) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (bitmap.pixel(x, y) == color) ++count;
    return count;
  }

  // QImage equality compares size, format and every pixel.
  static bool SamePixels(const QImage& a, const QImage& b) { return a == b; }
};

// Every red pixel of the ruler: the base line up to but not including x = 225, ten pixels of
// each small tick and fifteen of each large tick, counted upwards from the base line.
std::set<std::pair<int, int>> ExpectedRulerPixels() {
  // Large ticks sit at both ends and at x = 132, rows 216 to 230. Small ticks sit at eleven points
  // from 40 to 225, rows 221 to 230. Row 230 at x = 225 is red only through the last tick.
  std::set<std::pair<int, int>> red;
  for (int x = 40; x < 225; ++x) red.insert({x, 230});
  for (int x : {40, 58, 77, 95, 114, 132, 151, 169, 188, 206, 225})
    for (int y = 221; y <= 230; ++y) red.insert({x, y});
  for (int x : {40, 132, 225})
    for (int y = 216; y <= 230; ++y) red.insert({x, y});
  return red;
}

// Codes with and without a ruler length must give the same lines; only the label depends on the
// code.
TEST_F(OverlayDrawing, RulerLinesAndTicksAreExactlyTheExpectedRedPixels) {
  for (uint8_t zoomCode : {uint8_t{0x00}, uint8_t{0x2F}, uint8_t{0x35}, uint8_t{0x10}}) {
    SCOPED_TRACE(int(zoomCode));
    QImage bitmap = Filled(test::kWhite);
    DrawRuler(bitmap, zoomCode, '.', test::kWhite);
    const auto expected = ExpectedRulerPixels();
    // Only columns below 250 are checked, left of the label box that starts at x = 250.
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 250; ++x) {
        const QRgb want = expected.count({x, y}) ? test::kRed : test::kWhite;
        ASSERT_EQ(bitmap.pixel(x, y), want) << x << "," << y;
      }
  }
}

TEST_F(OverlayDrawing, RulerEndPointsAndTickTops) {
  QImage bitmap = Filled(test::kWhite);
  DrawRuler(bitmap, 0x00, '.', test::kWhite);
  // Pairs just on and just off each boundary: 215 above a large tick, 220 above a small one, 39
  // and 226 beyond the ends, 59 between ticks.
  const struct {
    int x, y;
    bool red;
  } points[] = {
      {40, 229, true},   {40, 216, true},   {40, 215, false},  {58, 221, true},
      {58, 220, false},  {58, 219, false},  {224, 230, true},  {225, 230, true},
      {226, 230, false}, {39, 230, false},  {132, 216, true},  {133, 230, true},
      {225, 216, true},  {225, 215, false}, {243, 230, false}, {59, 225, false},
  };
  for (const auto& p : points)
    EXPECT_EQ(bitmap.pixel(p.x, p.y) == test::kRed, p.red) << p.x << "," << p.y;
}

TEST_F(OverlayDrawing, RulerLabelIsGreenOnTheBrushColour) {
  const Area labelArea{250, 220, 320, 240};
  for (QRgb brush : {test::kWhite, test::kBlack}) {
    QImage bitmap = Filled(kGrey);
    DrawRuler(bitmap, 0x00, '.', brush);
    EXPECT_GT(CountIn(bitmap, labelArea, test::kGreen), 10) << brush;
    // The box's top-left corner shows the brush, not the text colour.
    EXPECT_EQ(bitmap.pixel(250, 220), brush);
    EXPECT_EQ(CountIn(bitmap, {250, 220, 290, 234}, kGrey), 0) << "an opaque box behind the text";
  }
}

TEST_F(OverlayDrawing, RulerWithoutLengthDrawsNoLabel) {
  QImage bitmap = Filled(kGrey);
  DrawRuler(bitmap, 0x35, '.', test::kWhite);
  // The whole label region must stay grey because 0x35 has no ruler length.
  const Area labelArea{250, 215, 320, 240};
  EXPECT_EQ(CountIn(bitmap, labelArea, kGrey), labelArea.Width() * labelArea.Height());
  // The ruler itself is still drawn.
  EXPECT_EQ(bitmap.pixel(132, 216), test::kRed);
}

TEST_F(OverlayDrawing, RulerLabelsOfDifferentLengthsLookDifferent) {
  QImage large = Filled(test::kWhite);
  QImage small = Filled(test::kWhite);
  DrawRuler(large, 0x00, '.', test::kWhite);
  DrawRuler(small, 0x2F, '.', test::kWhite);
  // 0x00 and 0x2F give 3.20mm and 0.22mm, so the drawn text differs.
  EXPECT_FALSE(SamePixels(large, small));
}

TEST_F(OverlayDrawing, MagnificationLabelIsBlueAtTheTopRight) {
  for (QRgb brush : {test::kWhite, test::kBlack}) {
    QImage bitmap = Filled(kGrey);
    // Magnification 108 gives the label 108X.
    DrawMagnificationLabel(bitmap, 108, brush);
    EXPECT_GT(CountIn(bitmap, {260, 0, 320, 30}, test::kBlue), 10);
    EXPECT_EQ(bitmap.pixel(260, 0), brush);
    EXPECT_EQ(CountIn(bitmap, {0, 0, 260, 240}, kGrey), 260 * 240) << "nothing left of x = 260";
    EXPECT_EQ(CountIn(bitmap, {0, 40, 320, 240}, kGrey), 320 * 200) << "nothing low down";
  }
}

TEST_F(OverlayDrawing, NoMagnificationDrawsNothing) {
  const QImage before = Filled(kGrey);
  QImage bitmap = before;
  // Magnification 0 gives an empty label, and nothing is painted.
  DrawMagnificationLabel(bitmap, 0, test::kWhite);
  EXPECT_TRUE(SamePixels(bitmap, before));
}

// 0x35 has a magnification but no ruler length, so it gets no green label. 0x10 has magnification
// 0, so it gets no blue but still the red ruler. 0x00 gives the 7X label.
TEST_F(OverlayDrawing, ChoiceSelectsTheOverlaysOfThePictureZoomCode) {
  const struct {
    uint32_t pictureId;
    OverlayChoice choice;
    bool blue, red, green;
  } cases[] = {
      {0x2F000007, {false, false}, false, false, false},
      {0xF3000001, {false, false}, false, false, false},
      {0x2F000007, {true, false}, true, false, false},
      {0x2F000007, {false, true}, false, true, true},
      {0x2F000007, {true, true}, true, true, true},
      {0x35000002, {true, true}, true, true, false},
      {0x10FFFFFF, {true, true}, false, true, false},
      {0x00000000, {true, false}, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << c.pictureId << " " << c.choice.magnification << c.choice.ruler);
    const QImage before = Filled(test::kWhite);
    QImage bitmap = before;
    DrawOverlays(bitmap, c.pictureId, c.choice, '.', test::kWhite);
    EXPECT_EQ(CountIn(bitmap, {0, 0, 320, 240}, test::kBlue) > 0, c.blue);
    EXPECT_EQ(CountIn(bitmap, {0, 0, 320, 240}, test::kRed) > 0, c.red);
    EXPECT_EQ(CountIn(bitmap, {0, 0, 320, 240}, test::kGreen) > 0, c.green);
    if (!c.choice.magnification && !c.choice.ruler) {
      EXPECT_TRUE(SamePixels(bitmap, before));
    }
  }
}

TEST_F(OverlayDrawing, CommaSeparatorChangesTheDrawnLabel) {
  QImage point = Filled(test::kWhite);
  QImage comma = Filled(test::kWhite);
  // Zoom code 0x0E gives "0.95mm" with a point and "0,95mm" with a comma.
  DrawOverlays(point, 0x0E000000, {false, true}, '.', test::kWhite);
  DrawOverlays(comma, 0x0E000000, {false, true}, ',', test::kWhite);
  EXPECT_FALSE(SamePixels(point, comma));
}

} // namespace
} // namespace vexa

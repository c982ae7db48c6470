/*
 * Covers the scale bar in three parts. ChooseScaleBar picks a round bar length from the 1-2-5
 * series nearest to a fifth of the picture width. ScaleBarLabel formats that length in micrometres
 * or millimetres with a given decimal separator. DrawScaleBar paints a white bar of the chosen
 * pixel length near the bottom left.
 */
#include "measure/ScaleBar.h"

#include <gtest/gtest.h>

#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

TEST(ScaleBar, LengthOfTheOneTwoFiveSeriesNearAFifthOfTheWidth) {
  // Nearness is judged by ratio, as the case notes show: 100 is 1.31 times 76 and beats 50, which
  // is 1.52 times smaller.
  const struct {
    double micrometresPerPixel;
    int width;
    double micrometres;
  } cases[] = {
      {3200.0 / 185, 320, 1000.0}, // a fifth: 1107 µm
      {220.0 / 185, 320, 100.0},   // 76 µm: 100 (×1.31) is nearer than 50 (×1.52)
      {1.0, 320, 50.0},            // 64 µm
      {1.0, 1000, 200.0},          // 200 µm exactly
      {1.0, 1750, 500.0},          // 350 µm: 500 (×1.43) is nearer than 200 (×1.75)
      {0.01, 320, 0.5},            // 0.64 µm
      {40.0, 640, 5000.0},         // 5120 µm
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.micrometresPerPixel << " µm/px, " << c.width << " px");
    const std::optional<ScaleBar> bar = ChooseScaleBar(c.micrometresPerPixel, c.width);
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->micrometres, c.micrometres);
    // The bar's pixel length is its micrometres divided by the micrometres per pixel, for example
    // 1000 / (3200 / 185) = 57.8 px.
    EXPECT_NEAR(bar->pixels, c.micrometres / c.micrometresPerPixel, 1e-9);
  }
  // A zero scale or a zero width gives no bar.
  EXPECT_FALSE(ChooseScaleBar(0.0, 320));
  EXPECT_FALSE(ChooseScaleBar(1.0, 0));
}

TEST(ScaleBar, LabelInMicrometresOrMillimetres) {
  EXPECT_EQ(ScaleBarLabel(500.0, LengthUnit::Micrometre, '.'), "500 \u00B5m");
  // Millimetres divide by 1000 and drop trailing zeros, and the given separator is used.
  EXPECT_EQ(ScaleBarLabel(500.0, LengthUnit::Millimetre, ','), "0,5 mm");
  EXPECT_EQ(ScaleBarLabel(1000.0, LengthUnit::Millimetre, '.'), "1 mm");
  EXPECT_EQ(ScaleBarLabel(20.0, LengthUnit::Millimetre, '.'), "0.02 mm");
  EXPECT_EQ(ScaleBarLabel(0.5, LengthUnit::Micrometre, '.'), "0.5 \u00B5m");
  // Micrometres stay in micrometres even at 5000.
  EXPECT_EQ(ScaleBarLabel(5000.0, LengthUnit::Micrometre, '.'), "5000 \u00B5m");
}

class ScaleBarDrawing : public test::GuiTest {};

TEST_F(ScaleBarDrawing, WhiteBarOfItsLengthAtTheBottomLeft) {
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  // The bar is 1000 µm and 100 pixels long.
  const ScaleBar bar{1000.0, 100.0};
  DrawScaleBar(picture, bar, ScaleBarLabel(bar.micrometres, LengthUnit::Millimetre, '.'));
  // A row through the bar: white from its left end for 100 pixels, not beyond.
  int row = -1;
  // Scans column 60 upward over the bottom 60 rows and keeps the lowest row that is white there.
  for (int y = 239; y >= 180 && row < 0; --y)
    if (picture.pixel(60, y) == qRgb(255, 255, 255)) row = y;
  ASSERT_GE(row, 0) << "no bar near the bottom";
  int first = -1, last = -1;
  for (int x = 0; x < 320; ++x)
    if (picture.pixel(x, row) == qRgb(255, 255, 255)) {
      if (first < 0) first = x;
      last = x;
    }
  // The bar must start within 20 px of the left edge and be exactly its pixel length wide.
  EXPECT_LT(first, 20);
  EXPECT_EQ(last - first + 1, 100);
  // The top right stays as it was.
  EXPECT_EQ(picture.pixel(300, 10), qRgb(0, 0, 255));
}

} // namespace
} // namespace vexa

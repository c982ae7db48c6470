#include "scale/PictureScale.h"

#include <gtest/gtest.h>

#include <limits>

namespace vexa {
namespace {

constexpr double kTolerance = 1e-6;

struct ScaleCase {
  const char* what;
  uint8_t zoomCode;
  PixelGrid grid;
  ScaleSource source;
  double micrometresPerPixel;
};

// Panel pixels: the ruler's millimetres over its 185 pixels. A stored picture's own pixels are
// enlarged by the zoom correction, 1 / (1 - crop fraction) exactly (0x0F: 1 / 0.52, 0x21:
// 1 / 0.68), not by the drawn picture's whole-pixel width (615 / 320, 470 / 320); a live frame's
// are stretched over the 320 panel pixels.
const ScaleCase kNominalCases[] = {
    {"panel 0x00", 0x00, PixelGrid::Panel(), ScaleSource::Nominal, 3200.0 / 185},
    {"panel 0x0F", 0x0F, PixelGrid::Panel(), ScaleSource::Nominal, 900.0 / 185},
    {"panel 0x0E", 0x0E, PixelGrid::Panel(), ScaleSource::Nominal, 950.0 / 185},
    {"panel 0x2F", 0x2F, PixelGrid::Panel(), ScaleSource::Nominal, 220.0 / 185},
    {"stored 0x00", 0x00, PixelGrid::StoredPicture(0x00), ScaleSource::Nominal, 3200.0 / 185},
    {"stored 0x0F", 0x0F, PixelGrid::StoredPicture(0x0F), ScaleSource::Nominal, 900.0 / 185 / 0.52},
    {"stored 0x21", 0x21, PixelGrid::StoredPicture(0x21), ScaleSource::Nominal, 700.0 / 185 / 0.68},
    {"live 640 0x00", 0x00, PixelGrid::LiveFrame(640), ScaleSource::Nominal, 3200.0 / 185 / 2},
    {"live 160 0x2F", 0x2F, PixelGrid::LiveFrame(160), ScaleSource::Nominal, 220.0 / 185 * 2},
    {"live 320 0x0F", 0x0F, PixelGrid::LiveFrame(320), ScaleSource::Nominal, 900.0 / 185},
    {"no ruler 0x35", 0x35, PixelGrid::Panel(), ScaleSource::None, 0.0},
    {"no ruler 0xF0", 0xF0, PixelGrid::StoredPicture(0xF0), ScaleSource::None, 0.0},
    {"no ruler 0x10", 0x10, PixelGrid::LiveFrame(640), ScaleSource::None, 0.0},
};

TEST(PictureScale, NominalScaleFollowsTheRulerToEachPixelGrid) {
  for (const ScaleCase& c : kNominalCases) {
    SCOPED_TRACE(c.what);
    const PictureScale scale = ScaleOf(c.zoomCode, c.grid, Calibrations{});
    EXPECT_EQ(scale.source, c.source);
    EXPECT_NEAR(scale.micrometresPerPixel, c.micrometresPerPixel, kTolerance);
    EXPECT_EQ(scale.Known(), c.source != ScaleSource::None);
  }
}

TEST(PictureScale, CalibrationOfAZoomCodeTakesOverFromTheRulerOnEveryGrid) {
  Calibrations calibrations;
  ASSERT_TRUE(calibrations.Set(0x0F, 5.0));
  ASSERT_TRUE(calibrations.Set(0x35, 2.0));

  const PictureScale panel = ScaleOf(0x0F, PixelGrid::Panel(), calibrations);
  EXPECT_EQ(panel.source, ScaleSource::Calibrated);
  EXPECT_DOUBLE_EQ(panel.micrometresPerPixel, 5.0);
  EXPECT_NEAR(ScaleOf(0x0F, PixelGrid::StoredPicture(0x0F), calibrations).micrometresPerPixel,
              5.0 / 0.52, kTolerance);
  EXPECT_DOUBLE_EQ(ScaleOf(0x0F, PixelGrid::LiveFrame(640), calibrations).micrometresPerPixel, 2.5);
  // A code without a ruler length measures in micrometres once calibrated.
  EXPECT_EQ(ScaleOf(0x35, PixelGrid::Panel(), calibrations).source, ScaleSource::Calibrated);
  // Other codes keep their nominal scale; the nominal lookup ignores calibrations.
  EXPECT_EQ(ScaleOf(0x0E, PixelGrid::Panel(), calibrations).source, ScaleSource::Nominal);
  EXPECT_EQ(NominalScaleOf(0x0F, PixelGrid::Panel()).source, ScaleSource::Nominal);

  calibrations.Reset(0x0F);
  EXPECT_EQ(ScaleOf(0x0F, PixelGrid::Panel(), calibrations).source, ScaleSource::Nominal);
}

// A line of known length calibrates the zoom code so that measuring the same line on the same
// pixels gives that length back, whichever grid it was drawn on.
TEST(PictureScale, CalibrationFromALineMeasuresThatLineBack) {
  const struct {
    const char* what;
    PixelGrid grid;
    double pixels;
    double micrometres;
  } lines[] = {{"panel", PixelGrid::Panel(), 185.0, 1000.0},
               {"stored 0x0F", PixelGrid::StoredPicture(0x0F), 100.0, 1000.0},
               {"live 640", PixelGrid::LiveFrame(640), 412.5, 250.0}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.what);
    const std::optional<double> perPanelPixel =
        CalibrationFromLine(line.pixels, line.grid.panelPixelsPerPixel, line.micrometres);
    ASSERT_TRUE(perPanelPixel);
    Calibrations calibrations;
    ASSERT_TRUE(calibrations.Set(0x0F, *perPanelPixel));
    const PictureScale scale = ScaleOf(0x0F, line.grid, calibrations);
    EXPECT_NEAR(scale.micrometresPerPixel * line.pixels, line.micrometres, 1e-9);
  }
}

TEST(PictureScale, NoCalibrationFromAnEmptyLineOrLength) {
  EXPECT_FALSE(CalibrationFromLine(0.0, 1.0, 100.0));
  EXPECT_FALSE(CalibrationFromLine(10.0, 1.0, 0.0));
  EXPECT_FALSE(CalibrationFromLine(10.0, 1.0, -5.0));
  EXPECT_FALSE(CalibrationFromLine(std::numeric_limits<double>::quiet_NaN(), 1.0, 5.0));
  Calibrations calibrations;
  EXPECT_FALSE(calibrations.Set(0x00, 0.0));
  EXPECT_FALSE(calibrations.Set(0x00, std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(calibrations.All().empty());
}

} // namespace
} // namespace vexa

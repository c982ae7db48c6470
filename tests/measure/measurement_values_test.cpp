/*
 * Checks how ResultRows turns each kind of measurement into one row of values at a given picture
 * scale and length unit. A table of cases is fed through one test at 2.5 micrometres per pixel.
 * That test compares every optional field first for presence, then within a tolerance. Degenerate
 * geometry and wrong point counts are expected to leave every value empty. Further tests pin down
 * CircleThrough's centre and radius, PixelCentre's half-pixel offset, and how millimetres or a
 * missing scale change both the numbers and the unit labels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "measure/MeasurementResults.h"

namespace vexa {
namespace {

constexpr double kPi = std::numbers::pi;
// Absolute difference allowed by every EXPECT_NEAR here, in whatever unit the row is in.
constexpr double kTolerance = 1e-9;
// Every case is measured at 2.5 micrometres per pixel.
const PictureScale kScale{ScaleSource::Nominal, 2.5};

// Micrometres, square micrometres, degrees; a value left out is one the row must not have.
struct Expected {
  std::optional<double> length{}, width{}, height{}, diameter{}, area{}, angle{}, perimeter{};
  // The count is an integer taken from the number of points, so it is compared exactly rather than
  // within kTolerance.
  std::optional<int> count{};
};

struct GeometryCase {
  const char* what;
  Measurement measurement;
  Expected expected;
};

// Text defaults to empty, so only the Text case passes one; the row's text is later compared with
// it for every case.
Measurement Of(MeasurementKind kind, std::vector<PicturePoint> points, std::string text = "") {
  return {kind, std::move(points), std::move(text)};
}

using K = MeasurementKind;
// Worked values at 2.5 µm/px: the 3-4-5 line is 50 px, giving 125 µm. The polyline is 50 + 40 = 90
// px, giving 225 µm. A circle of radius 10 px has a diameter of 20 px, giving 50 µm, and an area
// of π·10² px² times 2.5² = 6.25. The rectangle is 10 × 20 px, giving 25 × 50 µm, an area of 1250
// µm² and a perimeter of 150 µm.
const GeometryCase kCases[] = {
    // Pixel centres 100 pixels apart along a row.
    {"line along a row",
     Of(K::Line, {PixelCentre(10, 20), PixelCentre(110, 20)}),
     {.length = 250.0}},
    {"line 3-4-5", Of(K::Line, {PixelCentre(0, 0), PixelCentre(30, 40)}), {.length = 125.0}},
    {"line of no length", Of(K::Line, {{4, 4}, {4, 4}}), {.length = 0.0}},
    {"polyline", Of(K::Polyline, {{0, 0}, {30, 40}, {30, 0}}), {.length = 225.0}},
    {"right angle", Of(K::Angle, {{10, 0}, {0, 0}, {0, 10}}), {.angle = 90.0}},
    {"45 degrees", Of(K::Angle, {{10, 0}, {0, 0}, {10, 10}}), {.angle = 45.0}},
    {"straight angle", Of(K::Angle, {{-10, 0}, {0, 0}, {10, 0}}), {.angle = 180.0}},
    {"angle of arms on one line", Of(K::Angle, {{10, 0}, {0, 0}, {20, 0}}), {.angle = 0.0}},
    {"120 degrees either way round",
     Of(K::Angle, {{1, 0}, {0, 0}, {-0.5, -std::sqrt(0.75)}}),
     {.angle = 120.0}},
    {"angle with an arm of no length", Of(K::Angle, {{0, 0}, {0, 0}, {5, 5}}), {}},
    {"circle of radius 10",
     Of(K::Circle, {{10, 0}, {0, 10}, {-10, 0}}),
     {.diameter = 50.0, .area = kPi * 100 * 6.25, .perimeter = kPi * 50.0}},
    {"circle off the axes",
     Of(K::Circle, {{13, 7}, {8, 12}, {3, 7}}),
     {.diameter = 25.0, .area = kPi * 25 * 6.25, .perimeter = kPi * 25.0}},
    {"circle through points on a line", Of(K::Circle, {{0, 0}, {5, 5}, {10, 10}}), {}},
    {"circle through two equal points", Of(K::Circle, {{0, 0}, {0, 0}, {10, 10}}), {}},
    {"rectangle",
     Of(K::Rectangle, {{2.5, 3.5}, {12.5, 23.5}}),
     {.width = 25.0, .height = 50.0, .area = 1250.0, .perimeter = 150.0}},
    {"rectangle from the other corner",
     Of(K::Rectangle, {{12.5, 3.5}, {2.5, 23.5}}),
     {.width = 25.0, .height = 50.0, .area = 1250.0, .perimeter = 150.0}},
    {"count", Of(K::Count, {{1, 1}, {5, 5}, {9, 9}}), {.count = 3}},
    {"text", Of(K::Text, {{1, 1}}, "cell wall"), {}},
    {"line with one point", Of(K::Line, {{1, 1}}), {}},
    {"angle with four points", Of(K::Angle, {{1, 0}, {0, 0}, {0, 1}, {2, 2}}), {}},
};

// The ASSERT stops before *actual is read when presence differs, so an empty optional is never
// dereferenced; it returns only from this helper, and the loop goes on to the next field.
void ExpectValue(const std::optional<double>& actual, const std::optional<double>& expected,
                 const char* name) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
  if (expected) {
    EXPECT_NEAR(*actual, *expected, kTolerance) << name;
  }
}

TEST(MeasurementValues, TableOfGeometryAtAKnownScale) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each measurement is passed alone, so the row for it is always rows[0].
    const std::vector<ResultRow> rows = ResultRows({c.measurement}, kScale, LengthUnit::Micrometre);
    ASSERT_EQ(rows.size(), 1u);
    const ResultRow& row = rows[0];
    const Expected& e = c.expected;
    ExpectValue(row.length, e.length, "length");
    ExpectValue(row.width, e.width, "width");
    ExpectValue(row.height, e.height, "height");
    ExpectValue(row.diameter, e.diameter, "diameter");
    ExpectValue(row.area, e.area, "area");
    ExpectValue(row.angleDegrees, e.angle, "angle");
    ExpectValue(row.perimeter, e.perimeter, "perimeter");
    EXPECT_EQ(row.count, e.count);
    EXPECT_EQ(row.text, c.measurement.text);
    // The length unit's label uses the micro sign as a UTF-8 string.
    EXPECT_EQ(row.lengthUnit, "\u00B5m");
    EXPECT_EQ(row.scale, ScaleSource::Nominal);
  }
}

TEST(MeasurementValues, CircleThroughThreePointsHasItsCentreAndRadius) {
  // Each of the three points is 5 px from (8, 7), which is the centre expected below.
  const std::optional<Circle> circle = CircleThrough({13, 7}, {8, 12}, {3, 7});
  ASSERT_TRUE(circle);
  EXPECT_NEAR(circle->centre.x, 8.0, kTolerance);
  EXPECT_NEAR(circle->centre.y, 7.0, kTolerance);
  EXPECT_NEAR(circle->radius, 5.0, kTolerance);
}

TEST(MeasurementValues, PixelCentreIsHalfAPixelIn) {
  // The centre of pixel (x, y) is (x + 0.5, y + 0.5).
  EXPECT_EQ(PixelCentre(0, 0), (PicturePoint{0.5, 0.5}));
  EXPECT_EQ(PixelCentre(319, 239), (PicturePoint{319.5, 239.5}));
}

TEST(MeasurementValues, MillimetresAndPixelsAndTheSourceOfTheScale) {
  // 400 × 200 px at 2.5 µm/px is 1000 × 500 µm, which is 1 × 0.5 mm, with an area of 0.5 mm².
  const std::vector<Measurement> measurements = {Of(K::Rectangle, {{0, 0}, {400, 200}})};
  const ResultRow mm =
      ResultRows(measurements, {ScaleSource::Calibrated, 2.5}, LengthUnit::Millimetre)[0];
  EXPECT_NEAR(*mm.width, 1.0, kTolerance);
  EXPECT_NEAR(*mm.height, 0.5, kTolerance);
  EXPECT_NEAR(*mm.area, 0.5, kTolerance);
  EXPECT_EQ(mm.lengthUnit, "mm");
  EXPECT_EQ(mm.areaUnit, "mm\u00B2");
  EXPECT_EQ(mm.scale, ScaleSource::Calibrated);

  // A default PictureScale has source None, so the values stay in pixels even though millimetres
  // are asked for: 400 px wide and 400 × 200 = 80000 px².
  const ResultRow px = ResultRows(measurements, PictureScale{}, LengthUnit::Millimetre)[0];
  EXPECT_NEAR(*px.width, 400.0, kTolerance);
  EXPECT_NEAR(*px.area, 80000.0, kTolerance);
  EXPECT_EQ(px.lengthUnit, "px");
  EXPECT_EQ(px.areaUnit, "px\u00B2");
  EXPECT_EQ(px.scale, ScaleSource::None);
}

} // namespace
} // namespace vexa

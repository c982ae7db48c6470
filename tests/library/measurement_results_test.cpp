/*
 * Checks that measurements become result rows in a chosen length unit and scale, and that those
 * rows become CSV text or single cells with a chosen decimal separator.
 */
#include "library/MeasurementResults.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using K = MeasurementKind;

// Five measurements of different kinds, on which the tests below compute.
std::vector<Measurement> Sample() {
  return {{K::Line, {{0.5, 0.5}, {100.5, 0.5}}, ""},
          {K::Circle, {{10, 0}, {0, 10}, {-10, 0}}, ""},
          {K::Angle, {{10, 0}, {0, 0}, {0, 10}}, ""},
          {K::Count, {{1, 1}, {2, 2}}, ""},
          {K::Text, {{3, 3}}, "wall, \"thin\"\nleft"}};
}

// At 1.5 per pixel the 100-pixel line gives 150.00; the circle through three points 10 from the
// origin has diameter 20, so 30.00, area pi times 15 squared, 706.9, and perimeter 94.25. The text
// field is quoted with doubled quotes and keeps its line break.
TEST(MeasurementResults, CsvHasAHeaderPointDecimalsAndQuotedFields) {
  const std::string csv =
      ResultsCsv(ResultRows(Sample(), {ScaleSource::Calibrated, 1.5}, LengthUnit::Micrometre));
  EXPECT_EQ(csv,
            "number,kind,length,width,height,diameter,area,angle_deg,count,text,length_unit,"
            "area_unit,scale,perimeter\r\n"
            "1,line,150.00,,,,,,,,\u00B5m,\u00B5m\u00B2,calibrated,\r\n"
            "2,circle,,,,30.00,706.9,,,,\u00B5m,\u00B5m\u00B2,calibrated,94.25\r\n"
            "3,angle,,,,,,90.00,,,\u00B5m,\u00B5m\u00B2,calibrated,\r\n"
            "4,count,,,,,,,2,,\u00B5m,\u00B5m\u00B2,calibrated,\r\n"
            "5,text,,,,,,,,\"wall, \"\"thin\"\"\nleft\",\u00B5m,\u00B5m\u00B2,calibrated,\r\n");
}

TEST(MeasurementResults, CellsInMillimetresAndPixelsWithTheUsersSeparator) {
  const ResultRow mm = ResultRows(Sample(), {ScaleSource::Nominal, 1.5}, LengthUnit::Millimetre)[1];
  // The diameter of 30 micrometres is 0.0300 mm and the area of 706.9 square micrometres is
  // 0.000707 square mm, both with the user's comma.
  EXPECT_EQ(CellText(mm, ResultColumn::Diameter, ','), "0,0300");
  EXPECT_EQ(CellText(mm, ResultColumn::Area, ','), "0,000707");
  EXPECT_EQ(CellText(mm, ResultColumn::Scale), "nominal");
  // A default PictureScale keeps pixels even when millimetres are asked for.
  const ResultRow px = ResultRows(Sample(), PictureScale{}, LengthUnit::Millimetre)[0];
  EXPECT_EQ(CellText(px, ResultColumn::Length), "100.00");
  EXPECT_EQ(CellText(px, ResultColumn::LengthUnit), "px");
  EXPECT_EQ(CellText(px, ResultColumn::Scale), "pixels");
}

TEST(MeasurementResults, EmptyTableIsTheHeaderAlone) {
  EXPECT_EQ(ResultsCsv({}), "number,kind,length,width,height,diameter,area,angle_deg,count,text,"
                            "length_unit,area_unit,scale,perimeter\r\n");
}

} // namespace
} // namespace vexa

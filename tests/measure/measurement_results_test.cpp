/*
 * Checks how measurements become result rows and CSV text. ResultRows takes the measurements, the
 * picture's scale and a length unit, and sets each row's figures from the measurement's own scale
 * or, if it has none, from the picture's. CellText formats a single cell, optionally with a given
 * decimal separator. ResultsCsv writes a UTF-8 byte order mark, a fixed header, and CRLF-ended
 * rows with quoted fields. With no scale at all, lengths stay in pixels.
 */
#include "measure/MeasurementResults.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using K = MeasurementKind;

// The line spans 100 px. The circle passes through three points 10 px from the origin. The angle
// has its vertex at the origin. The label holds a comma, quotes and a newline to exercise CSV
// quoting.
std::vector<Measurement> Sample() {
  return {{K::Line, {{0.5, 0.5}, {100.5, 0.5}}, ""},
          {K::Circle, {{10, 0}, {0, 10}, {-10, 0}}, ""},
          {K::Angle, {{10, 0}, {0, 0}, {0, 10}}, ""},
          {K::Count, {{1, 1}, {2, 2}}, ""},
          {K::Text, {{3, 3}}, "wall, \"thin\"\nleft"}};
}

TEST(MeasurementResults, CsvHasAHeaderPointDecimalsAndQuotedFields) {
  const std::string csv =
      ResultsCsv(ResultRows(Sample(), {ScaleSource::Calibrated, 1.5}, LengthUnit::Micrometre));
  // At 1.5 µm/px the 100 px line is 150.00. The circle's 20 px diameter is 30.00, its area π·15² ≈
  // 706.9, and its perimeter π·30 ≈ 94.25. The label is quoted, with its quotes doubled and its
  // newline kept inside the quotes.
  EXPECT_EQ(csv, "\xEF\xBB\xBF"
                 "number,kind,length,width,height,diameter,area,angle_deg,count,text,length_unit,"
                 "area_unit,scale,um_per_pixel,perimeter\r\n"
                 "1,line,150.00,,,,,,,,\u00B5m,\u00B5m\u00B2,calibrated,1.50000,\r\n"
                 "2,circle,,,,30.00,706.9,,,,\u00B5m,\u00B5m\u00B2,calibrated,1.50000,94.25\r\n"
                 "3,angle,,,,,,90.00,,,\u00B5m,\u00B5m\u00B2,calibrated,1.50000,\r\n"
                 "4,count,,,,,,,2,,\u00B5m,\u00B5m\u00B2,calibrated,1.50000,\r\n"
                 "5,text,,,,,,,,\"wall, \"\"thin\"\"\nleft\",\u00B5m,\u00B5m\u00B2,calibrated,"
                 "1.50000,\r\n");
}

TEST(MeasurementResults, CellsInMillimetresAndPixelsWithTheUsersSeparator) {
  // Row 1 is the circle. A 30 µm diameter becomes 0.0300 mm, and 706.9 µm² becomes 0.000707 mm²,
  // both written with a comma as the decimal separator.
  const ResultRow mm = ResultRows(Sample(), {ScaleSource::Nominal, 1.5}, LengthUnit::Millimetre)[1];
  EXPECT_EQ(CellText(mm, ResultColumn::Diameter, ','), "0,0300");
  EXPECT_EQ(CellText(mm, ResultColumn::Area, ','), "0,000707");
  EXPECT_EQ(CellText(mm, ResultColumn::Scale), "nominal");
  // A default PictureScale is unknown, so even with millimetres requested the line stays at 100.00
  // px.
  const ResultRow px = ResultRows(Sample(), PictureScale{}, LengthUnit::Millimetre)[0];
  EXPECT_EQ(CellText(px, ResultColumn::Length), "100.00");
  EXPECT_EQ(CellText(px, ResultColumn::LengthUnit), "px");
  EXPECT_EQ(CellText(px, ResultColumn::Scale), "pixels");
}

TEST(MeasurementResults, EmptyTableIsTheHeaderAlone) {
  EXPECT_EQ(ResultsCsv({}), "\xEF\xBB\xBFnumber,kind,length,width,height,diameter,area,angle_deg,"
                            "count,text,length_unit,area_unit,scale,um_per_pixel,perimeter\r\n");
}

// A row is measured at the scale its measurement was made with, and says so; one made without
// a scale at the picture's.
TEST(MeasurementResults, EachRowUsesTheScaleItWasMadeWith) {
  std::vector<Measurement> made = Sample();
  // The line at its own scale is 100 px × 6.648648… = 664.86 µm. It differs from the picture's
  // 2.5, so earlierScale is set. The circle's scale equals the picture's, and the angle has none
  // and takes the picture's, so neither is flagged.
  made[0].scale = {ScaleSource::Nominal, 6.648648648648649};
  made[1].scale = {ScaleSource::Calibrated, 2.5};
  const std::vector<ResultRow> rows =
      ResultRows(made, {ScaleSource::Calibrated, 2.5}, LengthUnit::Micrometre);
  EXPECT_EQ(CellText(rows[0], ResultColumn::Length), "664.86");
  EXPECT_EQ(CellText(rows[0], ResultColumn::Scale), "nominal");
  EXPECT_EQ(CellText(rows[0], ResultColumn::MicrometresPerPixel), "6.64865");
  EXPECT_TRUE(rows[0].earlierScale);
  EXPECT_EQ(CellText(rows[1], ResultColumn::Diameter), "50.00");
  EXPECT_FALSE(rows[1].earlierScale);
  EXPECT_EQ(CellText(rows[2], ResultColumn::MicrometresPerPixel), "2.50000");
  EXPECT_FALSE(rows[2].earlierScale);

  // The picture without a scale now: the kept scale's figures stay in micrometres.
  const std::vector<ResultRow> unscaled = ResultRows(made, PictureScale{}, LengthUnit::Millimetre);
  // 664.86 µm becomes 0.6649 mm. The count has no scale of its own and the picture has none
  // either, so it shows an empty um_per_pixel and "pixels".
  EXPECT_EQ(CellText(unscaled[0], ResultColumn::Length), "0.6649");
  EXPECT_EQ(unscaled[0].lengthUnit, "mm");
  EXPECT_TRUE(unscaled[0].earlierScale);
  EXPECT_EQ(CellText(unscaled[3], ResultColumn::MicrometresPerPixel), "");
  EXPECT_EQ(CellText(unscaled[3], ResultColumn::Scale), "pixels");
}

// Labels a spreadsheet would take for a formula are written as text.
TEST(MeasurementResults, LabelsThatWouldBeFormulasAreNeutralised) {
  // Labels starting with =, +, -, @, tab or CR get a leading apostrophe. Those that also contain
  // quotes or a CR are quoted as well. A "=" later in the text, or an empty label, is left as it
  // is.
  const struct {
    std::string label, field;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "'+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tcmd", "'\tcmd"},
      {"\rcmd", "\"'\rcmd\""},
      {"cell = wall", "cell = wall"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string csv = ResultsCsv(
        ResultRows({{K::Text, {{3, 3}}, c.label}}, PictureScale{}, LengthUnit::Micrometre));
    // Searching after "\r\n" finds the data row and not the header. "px" follows because the scale
    // is unknown.
    EXPECT_NE(csv.find("\r\n1,text,,,,,,,," + c.field + ",px,"), std::string::npos) << csv;
  }
}

} // namespace
} // namespace vexa

/*
 * Tests the picture export path in five steps. It picks a format from a path's ending. It encodes
 * a picture with the scale written in each format's own density field. It leaves out those fields
 * when there is no scale. It composes the exported image with optional measurement and scale-bar
 * overlays. It formats each measurement's label from its result row. Encoded files are read back
 * with Qt and with the JPEG, PNG and TIFF density readers, so the written density can be checked
 * in each format's own terms.
 */
#include "measure/PictureExport.h"

#include <gtest/gtest.h>

#include "measure/MeasurementLabels.h"
#include "scale/JpegDensity.h"
#include "measure/PictureFileScale.h"
#include "tests/measure/TiffTags.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

const PictureScale kScale{ScaleSource::Calibrated, 2.5}; // 4000 pixels per centimetre

// A flat mid-grey picture, so that any drawn pixel differs from it and untouched pixels can be
// compared exactly.
QImage Grey() {
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(QColor(60, 60, 60));
  return image;
}

// The thresholds are loose so antialiased yellow strokes still pass; no exact colour is asserted.
bool IsYellowish(QRgb pixel) {
  return qRed(pixel) > 150 && qGreen(pixel) > 120 && qBlue(pixel) < 100;
}

class PictureExport : public test::GuiTest {};

// Matching ignores case. A name with no dot before the ending, such as "png", gives no format, and
// neither does an unlisted ending.
TEST_F(PictureExport, FormatByTheFileNamesEnding) {
  EXPECT_EQ(PictureFormatOfPath("/a/b.png"), PictureFormat::Png);
  EXPECT_EQ(PictureFormatOfPath("B.JPG"), PictureFormat::Jpeg);
  EXPECT_EQ(PictureFormatOfPath("c.jpeg"), PictureFormat::Jpeg);
  EXPECT_EQ(PictureFormatOfPath("d.Tif"), PictureFormat::Tiff);
  EXPECT_EQ(PictureFormatOfPath("e.tiff"), PictureFormat::Tiff);
  EXPECT_FALSE(PictureFormatOfPath("f.bmp"));
  EXPECT_FALSE(PictureFormatOfPath("png"));
}

TEST_F(PictureExport, EachFormatCarriesTheScale) {
  test::TempFolder folder;
  const QImage picture = test::Quadrants(320, 240);
  std::string error;
  // Quality 90 is passed for all three formats. On failure the error text is streamed into the
  // assertion message.
  ASSERT_TRUE(ExportPicture(picture, folder / "a.png", PictureFormat::Png, kScale, 90, &error))
      << error;
  ASSERT_TRUE(ExportPicture(picture, folder / "a.jpg", PictureFormat::Jpeg, kScale, 90, &error))
      << error;
  ASSERT_TRUE(ExportPicture(picture, folder / "a.tif", PictureFormat::Tiff, kScale, 90, &error))
      << error;

  const QImage png(QString::fromStdString(folder / "a.png"));
  // 2.5 µm per pixel is 400 000 pixels per metre.
  EXPECT_EQ(png.dotsPerMeterX(), 400000);
  EXPECT_EQ(png.dotsPerMeterY(), 400000);
  // PNG is lossless, so the pixels must come back unchanged; for the lossy JPEG only the size is
  // checked.
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));

  // JFIF units 2 means dots per centimetre, so the density is 4000 in each direction.
  EXPECT_EQ(ReadJpegDensity(folder.ReadFile("a.jpg")), (JfifDensity{2, 4000, 4000}));
  EXPECT_EQ(QImage(QString::fromStdString(folder / "a.jpg")).size(), QSize(320, 240));

  auto tags = test::ReadTiffTags(folder.ReadFile("a.tif"));
  // TIFF tag 296 is ResolutionUnit, where 3 means centimetre; tag 282 is XResolution, here 4000
  // pixels per centimetre.
  EXPECT_EQ(test::TagNumber(tags.at(296)), 3u);
  EXPECT_NEAR(test::TagRational(tags.at(282)), 4000.0, 1e-9);
}

TEST_F(PictureExport, PictureWithoutScaleCarriesNone) {
  const std::optional<std::string> jpeg =
      EncodePicture(Grey(), PictureFormat::Jpeg, PictureScale{});
  ASSERT_TRUE(jpeg);
  // JFIF units 0 means no unit, so the density carries no physical size.
  EXPECT_EQ(ReadJpegDensity(*jpeg)->units, 0);
  const std::optional<std::string> tiff =
      EncodePicture(Grey(), PictureFormat::Tiff, PictureScale{});
  ASSERT_TRUE(tiff);
  // Without a scale, no XResolution tag is written at all.
  EXPECT_EQ(test::ReadTiffTags(*tiff).count(282), 0u);
  // Qt would write its screen density as the PNG's physical pixel size.
  const std::optional<std::string> png = EncodePicture(Grey(), PictureFormat::Png, PictureScale{});
  ASSERT_TRUE(png);
  EXPECT_FALSE(PngMicrometresPerPixel(*png));
}

TEST_F(PictureExport, CleanExportKeepsEveryPixel) {
  const QImage picture = test::Quadrants(320, 240);
  // The default ExportChoice draws nothing, so even with a measurement the result is the picture
  // itself in RGB32.
  EXPECT_EQ(
      ComposeExport(picture, {{MeasurementKind::Line, {{10, 10}, {100, 10}}, ""}}, kScale, {}),
      picture.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PictureExport, MeasurementsAndScaleBarAreDrawnWhereTheyBelong) {
  // The line runs along y = 100.5 from x = 50.5 to 250.5 and passes through pixel (150, 100). The
  // circle has its centre at (180.5, 40.5) and a radius of 20, so its top lies in pixel (180, 20).
  const std::vector<Measurement> measurements = {
      {MeasurementKind::Line, {{50.5, 100.5}, {250.5, 100.5}}, ""},
      {MeasurementKind::Circle, {{200.5, 40.5}, {180.5, 60.5}, {160.5, 40.5}}, ""}};
  ExportChoice choice;
  choice.drawMeasurements = true;
  choice.drawScaleBar = true;
  const QImage drawn = ComposeExport(Grey(), measurements, kScale, choice);
  EXPECT_TRUE(IsYellowish(drawn.pixel(150, 100))) << std::hex << drawn.pixel(150, 100);
  EXPECT_TRUE(IsYellowish(drawn.pixel(180, 20)))
      << std::hex << drawn.pixel(180, 20);            // circle's top
  EXPECT_EQ(drawn.pixel(300, 150), qRgb(60, 60, 60)); // far from everything
  int white = 0;                                      // the scale bar at the bottom left
  for (int y = 200; y < 240; ++y)
    for (int x = 0; x < 160; ++x) white += drawn.pixel(x, y) == qRgb(255, 255, 255);
  // More than 100 pure white pixels in the bottom-left 160 × 40 block count as the bar and its
  // label.
  EXPECT_GT(white, 100);

  choice.drawMeasurements = false;
  // With measurements off and no scale, the bar is left out even though drawScaleBar is set, so
  // the picture stays plain grey.
  const QImage withoutScale = ComposeExport(Grey(), measurements, PictureScale{}, choice);
  EXPECT_EQ(withoutScale, Grey()); // no scale, no bar
}

TEST_F(PictureExport, LabelsNameTheMeasurementAndItsValue) {
  const std::vector<Measurement> measurements = {
      {MeasurementKind::Line, {{0, 0}, {100, 0}}, ""},
      {MeasurementKind::Angle, {{10, 0}, {0, 0}, {0, 10}}, ""},
      {MeasurementKind::Circle, {{10, 0}, {0, 10}, {-10, 0}}, ""},
      {MeasurementKind::Rectangle, {{0, 0}, {10, 20}}, ""},
      {MeasurementKind::Count, {{1, 1}, {2, 2}}, ""},
      {MeasurementKind::Text, {{1, 1}}, "nucleus"},
      {MeasurementKind::Circle, {{0, 0}, {1, 1}, {2, 2}}, ""}};
  const std::vector<ResultRow> rows = ResultRows(measurements, kScale, LengthUnit::Micrometre);
  // Labels are numbered from 1 in row order. A 100 px line is 250 µm, and the circle's diameter is
  // shown after a diameter sign. The rectangle gives width × height, and the count gives its
  // number of points. The text shows only its text, and the degenerate circle, having no values,
  // shows only its number.
  const std::vector<std::string> labels = {"1: 250.00 \u00B5m",
                                           "2: 90.00\u00B0",
                                           "3: \u2300 50.00 \u00B5m",
                                           "4: 25.00 \u00D7 50.00 \u00B5m",
                                           "5: 2",
                                           "nucleus",
                                           "7"};
  // The character argument is the decimal separator used in the label.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(MeasurementLabel(rows[i], '.'), labels[i]);
  // In millimetres, the 250 µm line is 0.25 mm, shown with four decimals and the given comma.
  EXPECT_EQ(MeasurementLabel(ResultRows(measurements, kScale, LengthUnit::Millimetre)[0], ','),
            "1: 0,2500 mm");
}

} // namespace
} // namespace vexa

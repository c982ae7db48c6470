/*
 * Checks how a micrometres-per-pixel scale is written into encoded PNG bytes and read back from
 * JPEG, PNG and TIFF bytes. Pictures are encoded and decoded by Qt in memory. Qt must still accept
 * the rewritten PNG, and its pixels must be unchanged. FileMicrometresPerPixel is driven by a
 * table of byte strings. It must find the format from the bytes alone and give no scale for an
 * unknown unit or format.
 */
#include "measure/PictureFileScale.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "scale/JpegDensity.h"
#include "measure/TiffWriter.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

class PictureFileScale : public test::GuiTest {};

QImage Picture() { return test::Quadrants(40, 30).convertToFormat(QImage::Format_RGB32); }

// A failed save marks the test failed but still returns whatever bytes were written.
std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes.toStdString();
}

QImage Decoded(const std::string& bytes) {
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()));
}

TEST_F(PictureFileScale, APngCarriesTheScaleInItsPhysicalPixelSize) {
  const std::string png = PngWithScale(Encoded(Picture(), "PNG"), 2.5);
  // The scale read back is compared exactly, not within a tolerance.
  EXPECT_EQ(PngMicrometresPerPixel(png), 2.5);
  const QImage read = Decoded(png);
  EXPECT_EQ(read.dotsPerMeterX(), 400000); // the chunk's CRC holds: libpng takes it
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), Picture());
  // A scale again replaces it.
  EXPECT_NEAR(*PngMicrometresPerPixel(PngWithScale(png, 0.8)), 0.8, 1e-6);
}

// Qt writes its screen density into every PNG; without a scale the chunk goes.
TEST_F(PictureFileScale, APngWithoutAScaleCarriesNoPhysicalPixelSize) {
  const std::string qts = Encoded(Picture(), "PNG");
  // Confirms that Qt's output really had a pHYs chunk, so its absence after rewriting shows the
  // removal.
  ASSERT_NE(qts.find("pHYs"), std::string::npos);
  const std::string png = PngWithScale(qts, std::nullopt);
  EXPECT_EQ(png.find("pHYs"), std::string::npos);
  EXPECT_FALSE(PngMicrometresPerPixel(png));
  EXPECT_EQ(Decoded(png).convertToFormat(QImage::Format_RGB32), Picture());
  // Bytes that are not a PNG come back unchanged.
  EXPECT_EQ(PngWithScale("not a PNG", 2.5), "not a PNG");
}

TEST_F(PictureFileScale, EachFormatsScaleByItsFirstBytes) {
  std::string jpeg = Encoded(Picture(), "JPEG");
  std::string perInch = jpeg;
  // With APP0 right after SOI, byte 13 is the units byte: 2 for SOI, 2 for the marker, 2 for the
  // length, 5 for "JFIF\0" and 2 for the version. The value 1 means per inch, which gives no
  // micrometre scale.
  perInch[13] = 1; // the JFIF units
  std::string noUnitPng = PngWithScale(Encoded(Picture(), "PNG"), 2.5);
  // In pHYs, the 4-byte type is followed by two 4-byte densities, so the unit byte sits 12 bytes
  // after the type; 0 there means the unit is unknown.
  noUnitPng[noUnitPng.find("pHYs") + 12] = 0;
  const struct {
    const char* what;
    std::string bytes;
    std::optional<double> scale;
  } cases[] = {
      {"JPEG per centimetre", JpegWithScale(jpeg, 2.5), 2.5},
      {"JPEG per inch", perInch, std::nullopt},
      {"PNG per metre", PngWithScale(Encoded(Picture(), "PNG"), 0.5), 0.5},
      {"PNG of no unit", noUnitPng, std::nullopt},
      {"TIFF per centimetre", TiffBytes(Picture(), 4.0), 4.0},
      {"TIFF without one", TiffBytes(Picture(), std::nullopt), std::nullopt},
      {"BMP", Encoded(Picture(), "BMP"), std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No format is named, so the reader must recognise each format from its first bytes; BMP and
    // empty input give no scale.
    const std::optional<double> scale = FileMicrometresPerPixel(c.bytes);
    ASSERT_EQ(scale.has_value(), c.scale.has_value());
    if (scale) {
      EXPECT_NEAR(*scale, *c.scale, 1e-9);
    }
  }
}

} // namespace
} // namespace vexa

/*
 * Checks the TIFF that TiffBytes writes, by reading its tags back with test::ReadTiffTags. The
 * file is uncompressed 8-bit RGB in one strip placed at the end. The scale is written as pixels
 * per centimetre, with an ImageJ-style description. A missing or zero scale leaves out all four
 * scale tags.
 */
#include "measure/TiffWriter.h"

#include <gtest/gtest.h>

#include "tests/measure/TiffTags.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

using test::ReadTiffTags;
using test::TagNumber;
using test::TagRational;

QImage Picture() { return test::Quadrants(33, 21); } // odd sizes: rows of odd length

TEST(TiffWriter, TagsTellSizeRgbAndScaleInCentimetres) {
  // 3200/185 µm per pixel is 10000 · 185 / 3200 ≈ 578.1 pixels per centimetre.
  const std::string tiff = TiffBytes(Picture(), 3200.0 / 185);
  auto tags = ReadTiffTags(tiff);
  EXPECT_EQ(TagNumber(tags.at(256)), 33u);
  EXPECT_EQ(TagNumber(tags.at(257)), 21u);
  // Three SHORT values of 8, written in little-endian order.
  EXPECT_EQ(tags.at(258).bytes, std::string("\x08\x00\x08\x00\x08\x00", 6));
  EXPECT_EQ(TagNumber(tags.at(259)), 1u); // no compression
  EXPECT_EQ(TagNumber(tags.at(262)), 2u); // RGB
  // Three samples per pixel and 21 rows per strip, so one strip holds all 21 rows and is 33 · 21 ·
  // 3 = 2079 bytes long.
  EXPECT_EQ(TagNumber(tags.at(277)), 3u);
  EXPECT_EQ(TagNumber(tags.at(278)), 21u);
  EXPECT_EQ(TagNumber(tags.at(279)), 33u * 21 * 3);
  EXPECT_EQ(TagNumber(tags.at(296)), 3u); // centimetres
  EXPECT_NEAR(TagRational(tags.at(282)), 10000.0 * 185 / 3200, 1e-6);
  EXPECT_NEAR(TagRational(tags.at(283)), 10000.0 * 185 / 3200, 1e-6);
  // The description is 16 characters plus its NUL, 17 bytes.
  EXPECT_EQ(tags.at(270).bytes, std::string("ImageJ=\nunit=um\n\0", 17));
}

TEST(TiffWriter, StripHoldsThePixelsRowByRow) {
  const QImage picture = Picture();
  const std::string tiff = TiffBytes(picture, 2.0);
  auto tags = ReadTiffTags(tiff);
  const std::string strip = tiff.substr(TagNumber(tags.at(273)), TagNumber(tags.at(279)));
  ASSERT_EQ(strip.size(), 33u * 21 * 3);
  for (int y : {0, 10, 20})
    for (int x : {0, 16, 32}) {
      const QRgb pixel = picture.pixel(x, y);
      // Pixels are packed as RGB with no row padding, so pixel (x, y) starts at (y · 33 + x) · 3.
      const size_t at = (static_cast<size_t>(y) * 33 + x) * 3;
      EXPECT_EQ(static_cast<uint8_t>(strip[at]), qRed(pixel)) << x << "," << y;
      EXPECT_EQ(static_cast<uint8_t>(strip[at + 1]), qGreen(pixel)) << x << "," << y;
      EXPECT_EQ(static_cast<uint8_t>(strip[at + 2]), qBlue(pixel)) << x << "," << y;
    }
  EXPECT_EQ(tiff.size(), TagNumber(tags.at(273)) + strip.size()); // the strip comes last
}

TEST(TiffWriter, PictureWithoutScaleHasNoResolutionNorDescription) {
  auto tags = ReadTiffTags(TiffBytes(Picture(), std::nullopt));
  EXPECT_EQ(TagNumber(tags.at(256)), 33u);
  for (uint16_t tag : {270, 282, 283, 296}) EXPECT_EQ(tags.count(tag), 0u) << tag;
  // A scale of 0 is treated the same as no scale.
  EXPECT_EQ(ReadTiffTags(TiffBytes(Picture(), 0.0)).count(282), 0u);
}

TEST(TiffWriter, FineAndCoarseScalesKeepTheirResolution) {
  for (double micrometres : {0.01, 0.5, 17.297, 9000.0}) {
    auto tags = ReadTiffTags(TiffBytes(Picture(), micrometres));
    // Resolution times micrometres per pixel divided by 10000 must be 1; for example, 0.01 µm
    // needs 1 000 000 px/cm, and 9000 µm needs about 1.11.
    EXPECT_NEAR(TagRational(tags.at(282)) * micrometres / 10000.0, 1.0, 1e-6) << micrometres;
  }
}

} // namespace
} // namespace vexa

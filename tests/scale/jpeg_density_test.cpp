/*
 * Tests writing a pixel density into a JPEG's JFIF APP0 segment so the picture states its scale.
 * SetJpegDensity rewrites the units and densities in place when a JFIF segment exists, even after
 * an Exif segment. Otherwise it inserts a new 18-byte APP0 right after the start marker and leaves
 * every other byte as it was. Input that is not a well-formed JPEG start comes back unchanged as
 * NotJpeg. PixelsPerCentimetre turns micrometres per pixel into a 16-bit density, and
 * MicrometresPerPixelOf turns only per-centimetre densities back into a scale.
 */
#include "scale/JpegDensity.h"

#include <gtest/gtest.h>

#include "pictures/JpegCodec.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

// A JPEG as libjpeg writes it: SOI, then a JFIF APP0 of 16 bytes.
std::string EncodedQuadrants() {
  std::vector<uint8_t> stream;
  EXPECT_TRUE(EncodeJpegBytes(test::Quadrants(64, 48), stream, 90));
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

// Two marker bytes plus the 16 bytes counted by the segment's length field.
constexpr size_t kApp0Size = 18;

std::string WithoutApp0(const std::string& jpeg) {
  // The APP0 marker sits at offset 2, after the start marker, and its JFIF identifier at 6, after
  // the two length bytes.
  EXPECT_EQ(jpeg.substr(2, 2), "\xFF\xE0");
  EXPECT_EQ(jpeg.substr(6, 5), std::string("JFIF\0", 5));
  // Keeps the start marker and drops the whole APP0 segment behind it.
  return jpeg.substr(0, 2) + jpeg.substr(2 + kApp0Size);
}

// An APP1 "Exif" segment of 14 bytes with a few bytes of content.
const std::string kExif = std::string("\xFF\xE1\x00\x0C", 4) + std::string("Exif\0\0MM\0*", 10);

// Decoding both versions shows the pixel data was left intact.
QImage Decoded(const std::string& jpeg) {
  QImage bitmap;
  EXPECT_TRUE(DecodeJpegBytes(bitmap, reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
  return bitmap;
}

// The JFIF APP0 that is inserted: version 1.01, per centimetre, the density twice, no thumbnail.
std::string InsertedApp0(uint16_t density) {
  // Densities are big-endian: 578 is 0x0242, high byte 0x02 and low byte 0x42.
  const char high = static_cast<char>(density >> 8), low = static_cast<char>(density & 0xFF);
  return std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x02", 12) + high + low + high + low +
         std::string("\x00\x00", 2);
}

TEST(JpegDensity, ExistingJfifSegmentGetsUnitsAndDensityInPlace) {
  const std::string jpeg = EncodedQuadrants();
  const JpegWithDensity result = SetJpegDensity(jpeg, 578);
  ASSERT_EQ(result.outcome, DensityOutcome::Set);
  ASSERT_EQ(result.bytes.size(), jpeg.size());
  // Bytes 13 … 17 of the file are the units and the two densities; nothing else changed.
  EXPECT_EQ(result.bytes.substr(13, 5), std::string("\x02\x02\x42\x02\x42", 5));
  // Offset 13 is 2 start, 2 marker, 2 length, 5 identifier and 2 version bytes; everything outside
  // the five patched bytes must match.
  EXPECT_EQ(result.bytes.substr(0, 13), jpeg.substr(0, 13));
  EXPECT_EQ(result.bytes.substr(18), jpeg.substr(18));
  EXPECT_EQ(ReadJpegDensity(result.bytes), (JfifDensity{2, 578, 578}));
  EXPECT_EQ(Decoded(result.bytes), Decoded(jpeg));
}

TEST(JpegDensity, JpegWithoutJfifGetsOneRightAfterItsStart) {
  const std::string bare = WithoutApp0(EncodedQuadrants());
  ASSERT_FALSE(ReadJpegDensity(bare));
  const JpegWithDensity result = SetJpegDensity(bare, 8409);
  ASSERT_EQ(result.outcome, DensityOutcome::Set);
  // With no JFIF present, the new segment goes directly after the start marker.
  EXPECT_EQ(result.bytes, bare.substr(0, 2) + InsertedApp0(8409) + bare.substr(2));
  EXPECT_EQ(ReadJpegDensity(result.bytes), (JfifDensity{2, 8409, 8409}));
  EXPECT_EQ(Decoded(result.bytes), Decoded(bare));
}

TEST(JpegDensity, ExifFirstJpegKeepsItsExifAfterTheNewJfif) {
  const std::string bare = WithoutApp0(EncodedQuadrants());
  const std::string exifFirst = bare.substr(0, 2) + kExif + bare.substr(2);
  const JpegWithDensity result = SetJpegDensity(exifFirst, 1000);
  ASSERT_EQ(result.outcome, DensityOutcome::Set);
  // The Exif segment is not replaced; it simply follows the inserted JFIF.
  EXPECT_EQ(result.bytes, exifFirst.substr(0, 2) + InsertedApp0(1000) + exifFirst.substr(2));
  EXPECT_EQ(Decoded(result.bytes), Decoded(exifFirst));
}

TEST(JpegDensity, JfifAfterExifIsChangedWhereItIs) {
  const std::string jpeg = EncodedQuadrants();
  const std::string exifFirst = jpeg.substr(0, 2) + kExif + jpeg.substr(2);
  const JpegWithDensity result = SetJpegDensity(exifFirst, 300);
  ASSERT_EQ(result.outcome, DensityOutcome::Set);
  ASSERT_EQ(result.bytes.size(), exifFirst.size());
  // The units byte is 11 bytes into the APP0, which follows the start marker and the 14-byte Exif;
  // 300 is 0x012C.
  const size_t units = 2 + kExif.size() + 11;
  EXPECT_EQ(result.bytes.substr(units, 5), std::string("\x02\x01\x2C\x01\x2C", 5));
  EXPECT_EQ(result.bytes.substr(0, units), exifFirst.substr(0, units));
  EXPECT_EQ(result.bytes.substr(units + 5), exifFirst.substr(units + 5));
}

TEST(JpegDensity, WhatIsNoJpegComesBackUnchanged) {
  const std::string jpeg = EncodedQuadrants();
  // Empty input, another format, a truncated JPEG, a start marker with a lone 0xFF, and an Exif
  // whose length of 0x40 runs past the end are all refused untouched.
  for (const std::string& bytes :
       {std::string(), std::string("GIF89a"), jpeg.substr(0, 10), std::string("\xFF\xD8\xFF", 3),
        std::string("\xFF\xD8\xFF\xE1\x00\x40"
                    "Exif",
                    10)}) {
    const JpegWithDensity result = SetJpegDensity(bytes, 578);
    EXPECT_EQ(result.outcome, DensityOutcome::NotJpeg);
    EXPECT_EQ(result.bytes, bytes);
  }
}

TEST(JpegDensity, ScaleToPixelsPerCentimetreAndWhatDoesNotFit) {
  // 10000 / (3200 / 185) is 578.125, giving 578; the extremes 10000 and 10000 / 65535 give the
  // 16-bit limits 1 and 65535.
  EXPECT_EQ(PixelsPerCentimetre(3200.0 / 185), 578);
  EXPECT_EQ(PixelsPerCentimetre(220.0 / 185), 8409);
  EXPECT_EQ(PixelsPerCentimetre(10000.0), 1);
  EXPECT_EQ(PixelsPerCentimetre(10000.0 / 65535), 65535);
  EXPECT_FALSE(PixelsPerCentimetre(10001.0)); // less than a pixel per centimetre
  EXPECT_FALSE(PixelsPerCentimetre(0.1));     // 100000 per centimetre: beyond 16 bits
  EXPECT_FALSE(PixelsPerCentimetre(0.0));
  EXPECT_FALSE(PixelsPerCentimetre(-1.0));
}

TEST(JpegDensity, ADensityPerCentimetreStatesAScaleOthersDoNot) {
  // A per-centimetre density converts back as 10000 divided by the density.
  EXPECT_DOUBLE_EQ(*MicrometresPerPixelOf({2, 578, 578}), 10000.0 / 578);
  EXPECT_DOUBLE_EQ(*MicrometresPerPixelOf({2, 1, 1}), 10000.0);
  // Only units code 2 (per centimetre) with a non-zero density yields a scale.
  EXPECT_FALSE(MicrometresPerPixelOf({1, 300, 300})); // per inch: a printing size
  EXPECT_FALSE(MicrometresPerPixelOf({0, 1, 1}));     // an aspect ratio only
  EXPECT_FALSE(MicrometresPerPixelOf({2, 0, 0}));
}

} // namespace
} // namespace vexa

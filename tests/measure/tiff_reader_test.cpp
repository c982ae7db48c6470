/*
 * Tests the TIFF reader on two kinds of input: files from TiffWriter, and files built by hand with
 * TiffMaker. Written files must decode pixel for pixel and give back their scale. Hand-made
 * ImageJ-style grey files check 8-bit grey decoding, both photometric senses, and a unit taken
 * from the description. A table checks which ResolutionUnit and description combinations yield
 * micrometres per pixel. Unsupported or broken files must decode to a null QImage.
 */
#include "measure/TiffReader.h"

#include <gtest/gtest.h>

#include "measure/TiffWriter.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

// A TIFF made field by field, in either byte order, its pixels after its directory.
class TiffMaker {
public:
  // The byte order chosen here applies to every number that Put writes, including the header.
  explicit TiffMaker(bool bigEndian) : big_(bigEndian) {}

  // Type 3 (SHORT) is written in 2 bytes and any other type in 4, always with a count of 1.
  TiffMaker& Number(uint16_t tag, uint32_t value, uint16_t type = 3) {
    fields_.push_back({tag, type, 1, Put(value, type == 3 ? 2 : 4)});
    return *this;
  }
  TiffMaker& Shorts(uint16_t tag, std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t v : values) bytes += Put(v, 2);
    // An array of SHORTs, 2 bytes each; one with more than two values no longer fits in the entry
    // and is stored after the directory.
    fields_.push_back({tag, 3, static_cast<uint32_t>(values.size()), bytes});
    return *this;
  }
  TiffMaker& Rational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
    // Type 5 (RATIONAL) is two 4-byte numbers, 8 bytes in all, so it is always stored after the
    // directory.
    fields_.push_back({tag, 5, 1, Put(numerator, 4) + Put(denominator, 4)});
    return *this;
  }
  TiffMaker& Text(uint16_t tag, const std::string& text) {
    // Type 2 (ASCII); the count includes the terminating NUL.
    fields_.push_back({tag, 2, static_cast<uint32_t>(text.size() + 1), text + '\0'});
    return *this;
  }

  // The file: header, directory, long values, then pixels (StripOffsets points at them).
  std::string Bytes(const std::string& pixels) {
    // Appends StripOffsets (tag 273) as a LONG placeholder; being the last field, it is patched at
    // fields_.back() once the pixel offset is known.
    Number(273, 0, 4);
    // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte next offset; for
    // example, 3 fields take 2 + 36 + 4 = 42 bytes.
    const uint32_t directorySize = 2 + 12 * static_cast<uint32_t>(fields_.size()) + 4;
    // The 8-byte header comes first and the directory follows it, so values too long for an entry
    // start right after the directory.
    uint32_t valuesAt = 8 + directorySize;
    uint32_t pixelsAt = valuesAt;
    // Pixels follow all out-of-line values, so their offset is moved past each value longer than 4
    // bytes.
    for (const Field& f : fields_)
      if (f.value.size() > 4) pixelsAt += static_cast<uint32_t>(f.value.size());
    fields_.back().value = Put(pixelsAt, 4);
    // The byte-order mark, followed by 42 in that order.
    std::string out = big_ ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    // The first directory is at offset 8, right after the header.
    out += Put(8, 4) + Put(static_cast<uint32_t>(fields_.size()), 2);
    std::string values;
    for (const Field& f : fields_) {
      out += Put(f.tag, 2) + Put(f.type, 2) + Put(f.count, 4);
      if (f.value.size() <= 4) {
        // Values of up to 4 bytes sit in the entry itself, padded with zeros to 4 bytes.
        out += f.value + std::string(4 - f.value.size(), '\0');
      } else {
        out += Put(valuesAt, 4);
        values += f.value;
        valuesAt += static_cast<uint32_t>(f.value.size());
      }
    }
    // A next-directory offset of 0 ends the chain, so the file has one directory.
    return out + Put(0, 4) + values + pixels;
  }

private:
  struct Field {
    uint16_t tag, type;
    uint32_t count;
    std::string value;
  };
  std::string Put(uint32_t value, int size) const {
    std::string bytes;
    for (int i = 0; i < size; ++i) {
      // Big-endian writes the most significant byte first, and little-endian the least.
      const int shift = 8 * (big_ ? size - 1 - i : i);
      bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    return bytes;
  }
  bool big_;
  std::vector<Field> fields_;
};

// A 3 x 2 grey picture as ImageJ writes one: big-endian, no resolution unit, its unit in its
// description.
TiffMaker GreyImageJ(uint16_t photometric = 1) {
  TiffMaker tiff(true);
  // Tags: width 3, height 2, 8 bits, compression 1 (none), and photometric 1, where black is zero,
  // or 0, where white is zero.
  tiff.Number(256, 3).Number(257, 2).Number(258, 8).Number(259, 1).Number(262, photometric);
  // Tag 270 is the description, 277 gives one sample per pixel, and 278 gives two rows per strip,
  // so one strip holds the whole picture.
  tiff.Text(270, "ImageJ=1.54f\nunit=micron\n").Number(277, 1).Number(278, 2);
  // 4 pixels per unit in each direction, with ResolutionUnit 1, which means no unit.
  tiff.Rational(282, 4, 1).Rational(283, 4, 1).Number(296, 1);
  return tiff;
}
// Six grey bytes, in rows of three.
const std::string kGreyPixels("\x00\x40\x80\xC0\xFF\x10", 6);

TEST(TiffReader, WhatTheWriterWritesComesBackPixelForPixelWithItsScale) {
  const QImage picture = test::Quadrants(64, 48).convertToFormat(QImage::Format_RGB32);
  const std::string tiff = TiffBytes(picture, 2.5);
  EXPECT_TRUE(IsTiff(tiff));
  // The decoded picture must equal the RGB32 original exactly.
  EXPECT_EQ(DecodeTiff(tiff), picture);
  ASSERT_TRUE(TiffMicrometresPerPixel(tiff));
  EXPECT_NEAR(*TiffMicrometresPerPixel(tiff), 2.5, 1e-9);
  EXPECT_FALSE(TiffMicrometresPerPixel(TiffBytes(picture, std::nullopt)));
}

TEST(TiffReader, ImageJsGreyPictureWithItsUnit) {
  const QImage image = DecodeTiff(GreyImageJ().Bytes(kGreyPixels));
  ASSERT_EQ(image.size(), QSize(3, 2));
  // Pixel (1, 0) is byte 1 and pixel (2, 1) is byte 2·1 + 1 + 2 = 5 of the row-major strip.
  EXPECT_EQ(image.pixel(1, 0), qRgb(0x40, 0x40, 0x40));
  EXPECT_EQ(image.pixel(2, 1), qRgb(0x10, 0x10, 0x10));
  // 4 pixels per micron gives 0.25 µm per pixel.
  EXPECT_EQ(TiffMicrometresPerPixel(GreyImageJ().Bytes(kGreyPixels)), 0.25);
  const QImage inverted = DecodeTiff(GreyImageJ(0).Bytes(kGreyPixels));
  // With photometric 0, the byte 0x00 reads as white.
  EXPECT_EQ(inverted.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(TiffReader, TheScaleByUnit) {
  const struct {
    const char* what;
    std::string tiff;
    std::optional<double> scale;
  } cases[] = {
      {"per centimetre", TiffMaker(false).Rational(282, 4000, 1).Number(296, 3).Bytes(""), 2.5},
      {"per inch", TiffMaker(false).Rational(282, 300, 1).Number(296, 2).Bytes(""), std::nullopt},
      {"no unit at all", TiffMaker(false).Rational(282, 300, 1).Bytes(""), std::nullopt},
      {"no unit, ImageJ's mm",
       TiffMaker(true)
           .Text(270, "ImageJ=1.54f\nunit=mm\n")
           .Rational(282, 100, 1)
           .Number(296, 1)
           .Bytes(""),
       10.0},
      {"no unit, ImageJ's pixel",
       TiffMaker(true)
           .Text(270, "ImageJ=1.54f\nunit=pixel\n")
           .Rational(282, 1, 1)
           .Number(296, 1)
           .Bytes(""),
       std::nullopt},
      {"no unit, another program's description",
       TiffMaker(true).Text(270, "unit=um\n").Rational(282, 1, 1).Number(296, 1).Bytes(""),
       std::nullopt},
      {"a resolution of 0", TiffMaker(false).Rational(282, 0, 1).Number(296, 3).Bytes(""),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TiffMicrometresPerPixel(c.tiff), c.scale);
  }
}

TEST(TiffReader, WhatItDoesNotReadIsANullPicture) {
  TiffMaker lzw = GreyImageJ();
  // Appends a second compression entry, this one of 5.
  lzw.Number(259, 5);
  TiffMaker sixteen = GreyImageJ();
  sixteen.Number(258, 16);
  TiffMaker huge(false);
  // LONG width and height of 100000 each claim 10^10 pixels, while only six bytes of pixels
  // follow.
  huge.Number(256, 100000, 4).Number(257, 100000, 4).Number(262, 1).Number(277, 1);
  const struct {
    const char* what;
    std::string tiff;
  } cases[] = {
      {"LZW", lzw.Bytes(kGreyPixels)},
      {"16 bits", sixteen.Bytes(kGreyPixels)},
      {"pixels cut short", GreyImageJ().Bytes(kGreyPixels.substr(0, 5))},
      {"more pixels than it may have", huge.Bytes(kGreyPixels)},
      {"a directory past the end", std::string("II*\0\xFF\xFF\x00\x00", 8)},
      {"not a TIFF", "GIF89a.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(DecodeTiff(c.tiff).isNull());
  }
}

} // namespace
} // namespace vexa

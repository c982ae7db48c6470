/*
 * Tests the JPEG codec: EncodeJpegBytes, DecodeJpegBytes, DecodeJpegReusing, DecodeJpegFile and
 * JpegDecodesWhole. Helpers build quadrant and noise pictures, encode them, and find markers in
 * the result; ForeignJpeg calls libjpeg directly for grey and CMYK input. Several tests patch the
 * frame header of an encoded stream to claim other sizes, then check that the decoder refuses with
 * a specific message and leaves the caller's bitmap as it was. Other tests cover the baseline
 * 4:2:0 output, quality clamping, reuse of pixels, the scan limit, cut-short data, a missing end
 * marker, colour conversion and reading files.
 */
#include "pictures/JpegCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "pictures/PictureDrawing.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

using test::kQuadrants;
using test::Quadrants;

// Four flat quadrants: top-left, top-right, bottom-left, bottom-right.
// Pseudo-random pixels: hard to compress, so the quality shows in the size.
QImage Noise(int width, int height) {
  // A linear congruential generator seeded with 12345 gives every call the same pixels, so
  // encodings of the noise can be compared byte for byte.
  QImage bitmap = BlackPicture(width, height);
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      // Bits 8 to 31 of the state become the colour, and 0xFF000000 makes each pixel opaque.
      bitmap.setPixel(x, y, 0xFF000000u | ((state >> 8) & 0xFFFFFF));
    }
  return bitmap;
}

void ExpectNear(QRgb actual, QRgb expected, int tolerance) {
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), tolerance)
        << std::hex << actual << " vs " << expected;
}

// Samples the centre of each quadrant in kQuadrants order; for 320 x 240 these are (80,60),
// (240,60), (80,180) and (240,180).
void ExpectQuadrantColours(const QImage& decoded) {
  const int w = decoded.width(), h = decoded.height();
  const int xs[4] = {w / 4, 3 * w / 4, w / 4, 3 * w / 4};
  const int ys[4] = {h / 4, h / 4, 3 * h / 4, 3 * h / 4};
  for (int i = 0; i < 4; ++i) ExpectNear(decoded.pixel(xs[i], ys[i]), kQuadrants[i], 8);
}

// A failed encode is recorded, but the stream is still returned so the caller can go on.
std::vector<uint8_t> Encoded(const QImage& bitmap, int quality) {
  std::vector<uint8_t> stream;
  std::string error;
  EXPECT_TRUE(EncodeJpegBytes(bitmap, stream, quality, &error)) << error;
  return stream;
}

// A JPEG written straight through libjpeg, for colour spaces our encoder does not produce.
std::vector<uint8_t> ForeignJpeg(J_COLOR_SPACE space, int components,
                                 const std::vector<uint8_t>& pixel, int width, int height) {
  // jpeg_mem_dest lets libjpeg allocate and grow the buffer; it is copied out before
  // jpeg_destroy_compress and then released with free.
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.in_color_space = space;
  cinfo.input_components = components;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row;
  // Every pixel is the same, so one row holding width copies of the pixel serves for every
  // scanline.
  for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  JSAMPROW rows[1] = {row.data()};
  while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Returns the offset of the first 0xFF byte followed by code, or npos if there is none.
size_t FindMarker(const std::vector<uint8_t>& bytes, uint8_t code) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
  return std::string::npos;
}

class JpegRoundTrip : public ::testing::TestWithParam<std::tuple<int, int, QImage::Format>> {};

TEST_P(JpegRoundTrip, DecodesToTheSameSizeAndNearlyTheSameColours) {
  const auto [width, height, format] = GetParam();
  const QImage original = Quadrants(width, height, format);
  std::vector<uint8_t> stream;
  std::string error;
  ASSERT_TRUE(EncodeJpegBytes(original, stream, kDefaultJpegQuality, &error)) << error;
  QImage decoded;
  ASSERT_TRUE(DecodeJpegBytes(decoded, stream.data(), stream.size(), &error)) << error;
  EXPECT_EQ(decoded.width(), width);
  EXPECT_EQ(decoded.height(), height);
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
  EXPECT_EQ(decoded.pixel(0, 0) >> 24, 0xFFu); // opaque, as an RGB32 picture must be
  ExpectQuadrantColours(decoded);
}

// The cases cover even and odd sizes, 17 x 9 among them, and both RGB32 and RGB888 input.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegRoundTrip,
                         ::testing::Values(std::make_tuple(320, 240, QImage::Format_RGB32),
                                           std::make_tuple(64, 48, QImage::Format_RGB888),
                                           std::make_tuple(17, 9, QImage::Format_RGB32),
                                           std::make_tuple(640, 480, QImage::Format_RGB888)));

TEST(JpegEncode, WritesABaselineFourTwoZeroJpegOverAllItHeld) {
  // A buffer full of stale bytes checks that the encoder replaces the old content rather than
  // appending to it.
  const std::vector<uint8_t> stale(100000, 0x55);
  std::vector<uint8_t> bytes = stale;
  ASSERT_TRUE(EncodeJpegBytes(Quadrants(32, 32), bytes, 60));
  ASSERT_LT(bytes.size(), stale.size());
  // The stream starts with the SOI marker 0xFFD8 and ends with the EOI marker 0xFFD9.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
  const size_t frame = FindMarker(bytes, 0xC0); // baseline frame header
  ASSERT_NE(frame, std::string::npos);
  EXPECT_EQ(FindMarker(bytes, 0xC2), std::string::npos); // no progressive frame
  // Within SOF0: marker at +0, length at +2, precision at +4, height at +5, width at +7, component
  // count at +9, then id, sampling and table for each component. So the first component's sampling
  // byte is at +11 and the second's at +14.
  EXPECT_EQ(bytes[frame + 9], 3);                        // three components
  EXPECT_EQ(bytes[frame + 11], 0x22);                    // luma sampled 2 x 2: 4:2:0
  EXPECT_EQ(bytes[frame + 14], 0x11);
  EXPECT_EQ(bytes, Encoded(Quadrants(32, 32), 60)); // nothing of the old content is left
}

TEST(JpegEncode, HigherQualityMakesLargerFilesAndIsLimitedToOneToHundred) {
  // Noise barely compresses, so the file size follows the quality.
  const QImage noise = Noise(96, 64);
  const size_t low = Encoded(noise, 10).size(), middle = Encoded(noise, 50).size(),
               high = Encoded(noise, 95).size();
  EXPECT_LT(low, middle);
  EXPECT_LT(middle, high);
  // Quality is clamped to 1..100: 0 and -20 encode as 1 and 250 as 100, while 99 and 100 still
  // differ.
  EXPECT_EQ(Encoded(noise, 0), Encoded(noise, 1));
  EXPECT_EQ(Encoded(noise, -20), Encoded(noise, 1));
  EXPECT_EQ(Encoded(noise, 250), Encoded(noise, 100));
  EXPECT_NE(Encoded(noise, 99), Encoded(noise, 100));
}

TEST(JpegEncode, EmptyBitmapIsRefusedAndTheBytesKept) {
  std::vector<uint8_t> bytes = {'a', 'b', 'c'};
  std::string error;
  // An empty QImage is refused with an error, and the output vector is left untouched.
  EXPECT_FALSE(EncodeJpegBytes(QImage(), bytes, 90, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(JpegDecode, BadDataFailsWithAReasonAndLeavesTheBitmap) {
  const std::vector<uint8_t> good = Encoded(Quadrants(64, 48), 90);
  std::vector<uint8_t> badHeader = good;
  // Zeroing bytes 2 to 39 wipes the headers that follow the SOI marker.
  for (size_t i = 2; i < 40; ++i) badHeader[i] = 0x00;
  // Empty input, SOI alone, text, half and three quarters of a stream, and a wiped header must
  // each fail with a reason and leave the 5 x 5 red bitmap as it was.
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {0xFF, 0xD8},
      {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
      std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
      std::vector<uint8_t>(good.begin(), good.begin() + good.size() * 3 / 4),
      badHeader,
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    QImage bitmap = test::Filled(5, 5, test::kRed);
    std::string error;
    EXPECT_FALSE(DecodeJpegBytes(bitmap, cases[i].data(), cases[i].size(), &error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
    EXPECT_EQ(bitmap.width(), 5);
    EXPECT_EQ(bitmap.pixel(4, 4), test::kRed) << "case " << i;
  }
}

// The live view decodes each frame into the last one's pixels; a bitmap sharing them keeps its
// own picture, a new size gets new pixels, and a frame that does not decode leaves nothing.
TEST(JpegDecode, ReusingDecodeFillsTheBitmapsOwnPixels) {
  const QImage blue = test::Filled(64, 48, test::kBlue);
  const std::vector<uint8_t> quadrants = Encoded(Quadrants(64, 48), 90);
  const std::vector<uint8_t> blueJpeg = Encoded(blue, 90);
  const std::vector<uint8_t> small = Encoded(Quadrants(32, 24), 90);

  QImage frame;
  ASSERT_TRUE(DecodeJpegReusing(frame, quadrants.data(), quadrants.size()));
  // A second reference to the same QImage data; decoding into frame must not change what shared
  // shows.
  const QImage shared = frame;
  ASSERT_TRUE(DecodeJpegReusing(frame, blueJpeg.data(), blueJpeg.size()));
  ExpectNear(frame.pixel(5, 5), test::kBlue, 8);
  QImage sharer = shared;
  ExpectQuadrantColours(sharer);

  // frame is now the only owner of its pixels, so a same-sized decode is expected to reuse the
  // same buffer.
  const uchar* pixels = frame.constBits();
  ASSERT_TRUE(DecodeJpegReusing(frame, quadrants.data(), quadrants.size()));
  EXPECT_EQ(frame.constBits(), pixels);
  ExpectQuadrantColours(frame);

  // A smaller picture gets pixels of its new size.
  ASSERT_TRUE(DecodeJpegReusing(frame, small.data(), small.size()));
  EXPECT_EQ(frame.width(), 32);
  ExpectQuadrantColours(frame);

  std::string error;
  // Half a stream fails, and unlike DecodeJpegBytes, the bitmap is left null.
  EXPECT_FALSE(DecodeJpegReusing(frame, small.data(), small.size() / 2, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(frame.isNull());
}

// Found by fuzzing: 278 bytes whose frame claims 65040 x 65284 pixels in several scans, which
// took seconds to refuse while the decompressor set up buffers for the whole picture.
const std::vector<uint8_t> kHugeClaimedSize = {
    0xFF, 0xD8, 0x40, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x00, 0x03, 0x02, 0x02, 0x00, 0x00, 0xD8,
    0xE9, 0xFF, 0xCA, 0x4E, 0x31, 0x30, 0x5F, 0x5F, 0x63, 0x78, 0x78, 0x61, 0x62, 0x5F, 0x76, 0x30,
    0x36, 0x30, 0x5F, 0x5F, 0x73, 0x69, 0x5B, 0x63, 0x6C, 0x61, 0x73, 0x73, 0x5F, 0x74, 0x79, 0x70,
    0x61, 0x5F, 0x69, 0x6E, 0x24, 0x25, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0x8C, 0xB4, 0x29, 0x04,
    0x42, 0xB4, 0xB4, 0x04, 0x42, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46,
    0x49, 0x46, 0x00, 0x01, 0x5B, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43,
    0x00, 0x06, 0x04, 0x05, 0x06, 0x05, 0x04, 0x06, 0x06, 0x05, 0x06, 0x07, 0x07, 0x06, 0x08, 0x0A,
    0x10, 0x0A, 0x0A, 0x09, 0x09, 0x0A, 0x14, 0x0E, 0x0F, 0x0C, 0x10, 0x17, 0x1C, 0x18, 0x18, 0x17,
    0x14, 0x16, 0x16, 0x1A, 0x1D, 0x25, 0x1F, 0x1A, 0x1B, 0x23, 0x1C, 0x16, 0x16, 0x20, 0x2C, 0x20,
    0x23, 0x26, 0x27, 0x29, 0x2A, 0x29, 0x19, 0x1F, 0x2D, 0x35, 0x2D, 0x28, 0x30, 0x25, 0x28, 0x29,
    0x28, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x07, 0x07, 0x07, 0x0A, 0x08, 0x0A, 0x13, 0x0A, 0x2D, 0x28,
    0x28, 0x28, 0x4D, 0x28, 0x28, 0x28, 0x28, 0x28, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1B,
    0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x02, 0x28, 0x28, 0x28, 0x02,
    0x28, 0xE0, 0xFF, 0x02, 0x11, 0x01, 0x03, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x28, 0x28, 0x28, 0x28, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0x04, 0xFE, 0x10, 0x03,
    0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xC0, 0x00, 0x0B, 0x08, 0x42, 0x04, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xDA,
    0x00, 0x08, 0x01, 0x01, 0x00, 0x0A,
};

TEST(JpegDecode, AClaimedSizeBeyondTheLimitIsRefusedBeforeDecoding) {
  std::vector<uint8_t> patched = Encoded(Quadrants(64, 48), 90);
  const size_t frame = FindMarker(patched, 0xC0);
  ASSERT_NE(frame, std::string::npos);
  // Height and width are big-endian; 0x2328 is 9000, and 9000 x 9000 = 81,000,000 pixels, above
  // 2^26 = 67,108,864.
  patched[frame + 5] = 0x23; // 9000 x 9000: more than the 2^26 pixels decoded at most
  patched[frame + 6] = 0x28;
  patched[frame + 7] = 0x23;
  patched[frame + 8] = 0x28;
  // Both the patched stream and the table must be refused with "too large", and the 5 x 5 bitmap
  // must be kept.
  for (const auto& bytes : {patched, kHugeClaimedSize}) {
    QImage bitmap = BlackPicture(5, 5);
    std::string error;
    EXPECT_FALSE(DecodeJpegBytes(bitmap, bytes.data(), bytes.size(), &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(bitmap.width(), 5);
  }
}

// A picture whose Huffman-coded data has less than a bit for each of its blocks cannot be whole:
// a 10 KB file claiming 8000 x 8000 pixels is refused before the 256 MB of its pixels are taken.
TEST(JpegDecode, DataTooShortForItsPixelsIsRefusedBeforeDecoding) {
  std::vector<uint8_t> patched = Encoded(Quadrants(64, 48), 90);
  const size_t frame = FindMarker(patched, 0xC0);
  ASSERT_NE(frame, std::string::npos);
  // 0x1F40 is 8000, and 8000 x 8000 = 64,000,000 pixels, under 2^26. That makes 1000 x 1000 luma
  // blocks of 8 x 8, against the 80,000 bits of a 10000-byte file.
  patched[frame + 5] = 0x1F; // 8000 x 8000, within the pixels decoded at most
  patched[frame + 6] = 0x40;
  patched[frame + 7] = 0x1F;
  patched[frame + 8] = 0x40;
  patched.resize(10000, 0);
  QImage bitmap = BlackPicture(5, 5);
  std::string error;
  bool cutShort = false;
  JpegDecoding keep;
  // keepCutShort asks for partial pictures to be kept, yet this check still refuses, and it still
  // reports cutShort.
  keep.keepCutShort = true;
  EXPECT_FALSE(DecodeJpegBytes(bitmap, patched.data(), patched.size(), &error, keep, &cutShort));
  EXPECT_NE(error.find("far too short"), std::string::npos) << error;
  EXPECT_TRUE(cutShort);
  EXPECT_EQ(bitmap.width(), 5);
}

// A progressive picture costs a pass over its data for each scan: 64 scans of 64 x 64 pixels
// decode; 127 scans are refused, and so are 64 scans of 4200 x 4200 pixels.
TEST(JpegDecode, AProgressivePictureOfTooManyScansIsRefused) {
  const std::vector<uint8_t> fewer = test::ProgressiveJpegInScans(64, 64, 0);
  const std::vector<uint8_t> more = test::ProgressiveJpegInScans(64, 64, 1);
  std::vector<uint8_t> larger = fewer;
  const size_t frame = FindMarker(larger, 0xC2); // progressive frame header
  ASSERT_NE(frame, std::string::npos);
  // Writes 0x1068, which is 4200, into both the height (+5) and the width (+7) of the progressive
  // header, leaving the scans as they are.
  for (size_t at : {frame + 5, frame + 7}) larger[at] = 0x10, larger[at + 1] = 0x68; // 4200
  QImage bitmap;
  std::string error;
  EXPECT_TRUE(DecodeJpegBytes(bitmap, fewer.data(), fewer.size(), &error)) << error;
  EXPECT_EQ(bitmap.width(), 64);
  EXPECT_TRUE(JpegDecodesWhole(fewer.data(), fewer.size(), {}, &error)) << error;
  for (const auto& bytes : {more, larger})
    for (bool whole : {false, true}) {
      // Each refused picture is tried through both the decoder and the whole check, and both must
      // name too many scans.
      SCOPED_TRACE(whole ? "whole check" : "decode");
      error.clear();
      EXPECT_FALSE(whole ? JpegDecodesWhole(bytes.data(), bytes.size(), {}, &error)
                         : DecodeJpegBytes(bitmap, bytes.data(), bytes.size(), &error));
      EXPECT_NE(error.find("too many scans"), std::string::npos) << error;
    }
}

// Blocks that begin and end as a JPEG does but whose data do not fill the picture are not whole;
// decoded keeping what is there, the cut-short one says so.
TEST(JpegDecode, APictureIsWholeOnlyWhenAllOfItDecodes) {
  const std::vector<uint8_t> good = Encoded(Quadrants(320, 240), 90);
  std::vector<uint8_t> zeros(4000, 0);
  // zeros has SOI and EOI with nothing valid between them; half is the first half of a good stream
  // with EOI appended.
  zeros[0] = 0xFF, zeros[1] = 0xD8, zeros[3998] = 0xFF, zeros[3999] = 0xD9;
  std::vector<uint8_t> half(good.begin(), good.begin() + long(good.size() / 2));
  half.insert(half.end(), {0xFF, 0xD9});
  std::string error;
  EXPECT_TRUE(JpegDecodesWhole(good.data(), good.size(), {}, &error)) << error;
  for (const auto& bytes : {std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}, zeros, half})
    EXPECT_FALSE(JpegDecodesWhole(bytes.data(), bytes.size(), {})) << bytes.size() << " bytes";

  JpegDecoding keep;
  keep.keepCutShort = true;
  QImage decoded;
  // Set to true first, so a false afterwards shows that the decoder writes the flag.
  bool cutShort = true;
  ASSERT_TRUE(DecodeJpegBytes(decoded, good.data(), good.size(), &error, keep, &cutShort));
  EXPECT_FALSE(cutShort);
  ASSERT_TRUE(DecodeJpegBytes(decoded, half.data(), half.size(), &error, keep, &cutShort)) << error;
  EXPECT_TRUE(cutShort);
  EXPECT_EQ(decoded.width(), 320);
  // (80, 40) lies in the top-left quadrant, within the decoded top half.
  ExpectNear(decoded.pixel(80, 40), kQuadrants[0], 8); // the top half is there
  // Without keepCutShort, the same cut-short bytes fail.
  EXPECT_FALSE(DecodeJpegBytes(decoded, half.data(), half.size(), &error));
}

TEST(JpegDecode, CompleteDataWithoutTheEndMarkerStillDecodes) {
  const std::vector<uint8_t> good = Encoded(Quadrants(64, 48), 90);
  QImage decoded;
  std::string error;
  // Dropping the last two bytes removes only the EOI marker.
  ASSERT_TRUE(DecodeJpegBytes(decoded, good.data(), good.size() - 2, &error)) << error;
  ExpectQuadrantColours(decoded);
}

TEST(JpegDecode, EncodedBytesDecodeFromTheirStart) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeJpegBytes(Quadrants(40, 30), bytes, 90));
  QImage decoded;
  ASSERT_TRUE(DecodeJpegBytes(decoded, bytes.data(), bytes.size()));
  EXPECT_EQ(decoded.width(), 40);
}

TEST(JpegDecode, GreyAndCmykPicturesBecomeRgb) {
  const std::vector<uint8_t> grey = ForeignJpeg(JCS_GRAYSCALE, 1, {100}, 16, 16);
  // Stored the usual way, inverted with an Adobe marker: full magenta and yellow, no black.
  const std::vector<uint8_t> cmyk = ForeignJpeg(JCS_CMYK, 4, {255, 0, 0, 255}, 16, 16);
  QImage a, b;
  std::string error;
  ASSERT_TRUE(DecodeJpegBytes(a, grey.data(), grey.size(), &error)) << error;
  ASSERT_TRUE(DecodeJpegBytes(b, cmyk.data(), cmyk.size(), &error)) << error;
  // Grey 100 is 0x64 and should come out in all three channels.
  ExpectNear(a.pixel(8, 8), qRgb(0x64, 0x64, 0x64), 2);
  ExpectNear(b.pixel(8, 8), qRgb(0xFF, 0, 0), 6);
  EXPECT_EQ(b.pixel(8, 8) >> 24, 0xFFu);
}

TEST(JpegDecode, FromAFileAndAMissingFile) {
  test::TempFolder folder;
  const std::vector<uint8_t> bytes = Encoded(Quadrants(48, 32), 90);
  folder.WriteFile("pic.jpg", std::string(bytes.begin(), bytes.end()));
  folder.WriteFile("bad.jpg", "garbage");
  QImage bitmap;
  std::string error;
  ASSERT_TRUE(DecodeJpegFile(bitmap, folder / "pic.jpg", &error)) << error;
  EXPECT_EQ(bitmap.width(), 48);
  ExpectQuadrantColours(bitmap);
  EXPECT_FALSE(DecodeJpegFile(bitmap, folder / "none.jpg", &error));
  // The message for a missing file is exact and includes the path.
  EXPECT_EQ(error, "Cannot open file " + (folder / "none.jpg"));
  EXPECT_FALSE(DecodeJpegFile(bitmap, folder / "bad.jpg", &error));
  // The garbage file fails, and the 48-wide picture from the earlier decode stays in place.
  EXPECT_EQ(bitmap.width(), 48);
}

} // namespace
} // namespace vexa

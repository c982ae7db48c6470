/*
 * Tests the saving of cached pictures as JPEG files. SaveCachedPictureAsJpeg reads one 24-bit
 * cache bitmap and writes it at a given quality and scale. PictureName turns a picture id into its
 * file name, and SaveAllPictures saves each downloaded picture at quality 90 into the folder of a
 * typed path. Each fixture writes flat-coloured 320 x 240 cache bitmaps with CacheFileName, lists
 * ids in downloaded, and checks the out folder afterwards. Byte comparisons against a plain
 * EncodeJpegBytes encoding show that pixels are saved without other change, and JFIF density
 * checks show which scale a zoom code gives.
 */
#include "pictures/SavePictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pictures/CacheFolder.h"
#include "pictures/BmpFile.h"
#include "pictures/JpegCodec.h"
#include "scale/JpegDensity.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// Per-channel tolerance for a flat colour after a save at quality 60 or 90.
constexpr int kJpegTolerance = 12;
// A default scale, used for saves that are compared byte for byte with a plain encoding.
const PictureScale kNoScale{};

uint32_t IdOf(uint8_t zoomCode, uint32_t number) { return uint32_t(zoomCode) << 24 | number; }

int Channel(QRgb color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// A flat colour of its own for every picture number, so each saved file shows whose it is.
QRgb ColourOf(uint32_t number) { return 0xFF000000u | ((0x203040 + number * 0x301810) & 0xFFFFFF); }

class SavePicturesTest : public ::testing::Test {
protected:
  SavePicturesTest() {
    // Both folders exist before each test, so any failure comes only from the paths a row chooses.
    fs::create_directories(cacheFolder);
    fs::create_directories(outFolder);
  }

  void WriteCache(uint32_t number) {
    // ColourOf(1) is 0x203040 + 0x301810 = 0x504850 with full alpha; the mask keeps larger numbers
    // inside 24 bits.
    const QImage bitmap = test::Filled(320, 240, ColourOf(number), QImage::Format_RGB888);
    std::string error;
    // The cache file goes where CacheFileName puts this number, the same name the code under test
    // derives.
    ASSERT_TRUE(WriteBmp24(bitmap, CacheFileName(cacheFolder, number), &error)) << error;
  }

  // The JPEG file at path decodes to a 320 x 240 picture of the colour of number.
  static void ExpectPictureOf(const std::string& path, uint32_t number) {
    QImage decoded;
    std::string error;
    // A failed ASSERT here returns from this helper only; the calling test goes on, but is marked
    // failed.
    ASSERT_TRUE(DecodeJpegFile(decoded, path, &error)) << path << ": " << error;
    EXPECT_EQ(decoded.width(), 320) << path;
    EXPECT_EQ(decoded.height(), 240) << path;
    // Only the centre pixel is compared, since the picture is one flat colour.
    const QRgb actual = decoded.pixel(160, 120);
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(Channel(actual, shift), Channel(ColourOf(number), shift), kJpegTolerance)
          << path << " channel at bit " << shift;
  }

  // Appends in the given order, which is the order the save-all tests expect.
  void Download(std::initializer_list<uint32_t> keys) {
    downloaded.insert(downloaded.end(), keys.begin(), keys.end());
  }

  test::TempFolder folder;
  std::string cacheFolder = folder / "cache/";
  std::string outFolder = folder / "out";
  std::vector<uint32_t> downloaded; // the PictureIds of the downloaded pictures, in list order
};

TEST(PictureName, EightDigitsOfThePictureNumberWithoutTheZoomCode) {
  const struct {
    uint32_t pictureId;
    const char* name;
  } rows[] = {
      {0, "00000000.jpg"},
      {123, "00000123.jpg"},
      {IdOf(0x21, 123), "00000123.jpg"},
      {IdOf(0xFF, 0xFFFFFF), "16777215.jpg"},
      {IdOf(0x05, 12345678), "12345678.jpg"},
  };
  // Only the low 24 bits name the file, in eight decimal digits. IdOf(0x21, 123) gives
  // 00000123.jpg, and the largest number, 0xFFFFFF, is 16777215, still eight digits.
  for (const auto& row : rows)
    EXPECT_EQ(PictureName(row.pictureId), row.name) << std::hex << row.pictureId;
}

TEST_F(SavePicturesTest, SavesTheCacheBitmapAsJpegReplacingAnExistingFile) {
  WriteCache(7);
  const std::string target = outFolder + "/chosen.jpg";
  // A non-picture file already at the target must be overwritten, not refused.
  folder.WriteFile("out/chosen.jpg", "an older file that is not a picture");
  std::string error;
  ASSERT_TRUE(SaveCachedPictureAsJpeg(CacheFileName(cacheFolder, 7), target, 60, kNoScale, &error))
      << error;
  ExpectPictureOf(target, 7);
}

TEST_F(SavePicturesTest, QualityChoosesTheEncoding) {
  WriteCache(3);
  std::string error;
  // Two files are made from one cache bitmap, at qualities 60 and 90.
  for (int quality : {60, 90})
    ASSERT_TRUE(SaveCachedPictureAsJpeg(CacheFileName(cacheFolder, 3),
                                        outFolder + "/q" + std::to_string(quality) + ".jpg",
                                        quality, kNoScale, &error))
        << error;
  std::vector<uint8_t> expected;
  QImage cached;
  ASSERT_TRUE(ReadBmp(CacheFileName(cacheFolder, 3), cached));
  for (int quality : {60, 90}) {
    // Each saved file must be byte for byte what EncodeJpegBytes gives at the same quality, so a
    // default scale adds nothing.
    ASSERT_TRUE(EncodeJpegBytes(cached, expected, quality));
    const std::string bytes(reinterpret_cast<const char*>(expected.data()), expected.size());
    EXPECT_EQ(folder.ReadFile("out/q" + std::to_string(quality) + ".jpg"), bytes)
        << "quality " << quality;
  }
}

TEST_F(SavePicturesTest, FailsWithTheErrorAndWritesNothing) {
  WriteCache(1);
  const struct {
    const char* what;
    std::string cacheFile;
    std::string target;
    std::string errorNames;
  } rows[] = {
      {"missing cache file", CacheFileName(cacheFolder, 2), outFolder + "/a.jpg",
       CacheFileName(cacheFolder, 2)},
      {"target folder missing", CacheFileName(cacheFolder, 1), outFolder + "/none/b.jpg",
       outFolder + "/none/b.jpg"},
  };
  // Each failure names the offending path and leaves no target file: either the missing cache file
  // itself, or the target whose folder none does not exist.
  for (const auto& row : rows) {
    std::string error;
    EXPECT_FALSE(SaveCachedPictureAsJpeg(row.cacheFile, row.target, 60, kNoScale, &error))
        << row.what;
    EXPECT_NE(error.find(row.errorNames), std::string::npos) << row.what << ": " << error;
    EXPECT_FALSE(fs::exists(row.target)) << row.what;
  }
}

TEST_F(SavePicturesTest, SaveAllWritesEveryPictureIntoTheChosenFolderUnderItsOwnName) {
  for (uint32_t number : {1u, 2u, 3u}) WriteCache(number);
  // Ids with zoom codes 0x21 and 0x05 still save under their bare numbers; out/00000002.jpg exists
  // beforehand and must be replaced.
  Download({IdOf(0x21, 1), 2, IdOf(0x05, 3)});
  folder.WriteFile("out/00000002.jpg", "an older file of the same name");
  std::string error;
  // Only the folder of the typed path is used; no file called typed name.jpg is written.
  ASSERT_TRUE(SaveAllPictures(downloaded, cacheFolder, outFolder + "/typed name.jpg", {}, &error))
      << error;
  for (uint32_t number : {1u, 2u, 3u})
    ExpectPictureOf(outFolder + "/" + PictureName(number), number);
  EXPECT_FALSE(fs::exists(outFolder + "/typed name.jpg"));
  // Exactly three files: the three pictures, with the replaced one counted once and nothing under
  // the typed name.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outFolder)) ++files;
  EXPECT_EQ(files, 3);
}

TEST_F(SavePicturesTest, SaveAllUsesQuality90) {
  WriteCache(4);
  Download({4});
  ASSERT_TRUE(SaveAllPictures(downloaded, cacheFolder, outFolder + "/x.jpg", {}));
  // Picture 4 has zoom code 0, so SavedPictureScale(4, {}) gives the same scale SaveAllPictures
  // uses; identical bytes then show quality 90.
  ASSERT_TRUE(SaveCachedPictureAsJpeg(CacheFileName(cacheFolder, 4), folder / "q90.jpg", 90,
                                      SavedPictureScale(4, {})));
  EXPECT_EQ(folder.ReadFile("out/00000004.jpg"), folder.ReadFile("q90.jpg"));
}

TEST_F(SavePicturesTest, SaveAllStopsAtTheFirstMissingCacheFileKeepingEarlierFiles) {
  WriteCache(1);
  WriteCache(3);
  Download({1, 2, 3});
  std::string error;
  // Pictures are saved in list order, and the first missing cache file stops the run.
  EXPECT_FALSE(SaveAllPictures(downloaded, cacheFolder, outFolder + "/x.jpg", {}, &error));
  EXPECT_NE(error.find(CacheFileName(cacheFolder, 2)), std::string::npos) << error;
  ExpectPictureOf(outFolder + "/00000001.jpg", 1);
  // Picture 3 has a cache file but comes after the failure, so it is not written.
  EXPECT_FALSE(fs::exists(outFolder + "/00000002.jpg"));
  EXPECT_FALSE(fs::exists(outFolder + "/00000003.jpg"));
}

TEST_F(SavePicturesTest, SaveAllOfNothingWritesNothing) {
  // An empty list succeeds and creates nothing in the out folder.
  EXPECT_TRUE(SaveAllPictures(downloaded, cacheFolder, outFolder + "/x.jpg", {}));
  EXPECT_TRUE(fs::is_empty(outFolder));
}

// The bytes of the cache bitmap encoded at quality, as a plain encoding gives them.
std::string PlainEncoding(const std::string& cacheFile, int quality) {
  // Read and encode failures are recorded as test failures, but the function still returns
  // whatever bytes it has.
  QImage cached;
  EXPECT_TRUE(ReadBmp(cacheFile, cached));
  std::vector<uint8_t> encoded;
  EXPECT_TRUE(EncodeJpegBytes(cached, encoded, quality));
  return std::string(reinterpret_cast<const char*>(encoded.data()), encoded.size());
}

// Zoom 0x0F: the ruler's 0.90 mm over 185 panel pixels, 4.865 µm a pixel, 2056 pixels per cm.
TEST_F(SavePicturesTest, SavedJpegCarriesItsZoomsScaleAsDensityAndItsPixelsAsEncoded) {
  WriteCache(5);
  const std::string cacheFile = CacheFileName(cacheFolder, 5);
  std::string error;
  ASSERT_TRUE(SaveCachedPictureAsJpeg(cacheFile, outFolder + "/one.jpg", 60,
                                      SavedPictureScale(IdOf(0x0F, 5), {}), &error))
      << error;
  const std::string saved = folder.ReadFile("out/one.jpg");
  // Unit 2 of a JFIF density means dots per centimetre; 10000 µm / 4.865 µm rounds to 2056, the
  // same in both directions.
  EXPECT_EQ(ReadJpegDensity(saved), (JfifDensity{2, 2056, 2056}));
  // The saved bytes are the plain encoding with only its density changed, so the scale never
  // alters the pixels.
  EXPECT_EQ(saved, SetJpegDensity(PlainEncoding(cacheFile, 60), 2056).bytes);
}

TEST_F(SavePicturesTest, SaveAllGivesEachPictureTheScaleOfItsZoomCalibratedOrNominal) {
  for (uint32_t number : {1u, 2u, 3u}) WriteCache(number);
  Download({IdOf(0x21, 1), IdOf(0x00, 2), IdOf(0x35, 3)});
  Calibrations calibrations;
  // For 0x21, the calibration of 2.0 replaces the nominal scale: 10000 / 2.0 = 5000 per
  // centimetre.
  calibrations.Set(0x21, 2.0); // 5000 pixels per centimetre
  std::string error;
  ASSERT_TRUE(SaveAllPictures(downloaded, cacheFolder, outFolder + "/x.jpg", calibrations, &error))
      << error;
  EXPECT_EQ(ReadJpegDensity(folder.ReadFile("out/00000001.jpg")), (JfifDensity{2, 5000, 5000}));
  // Zoom 0x00 has no calibration, so it gets its nominal density.
  EXPECT_EQ(ReadJpegDensity(folder.ReadFile("out/00000002.jpg")), (JfifDensity{2, 578, 578}));
  // No ruler length and no calibration at 0x35: the encoder's own density, no unit.
  EXPECT_EQ(folder.ReadFile("out/00000003.jpg"), PlainEncoding(CacheFileName(cacheFolder, 3), 90));
  // Units 0 means the density fields give only an aspect ratio.
  EXPECT_EQ(ReadJpegDensity(folder.ReadFile("out/00000003.jpg"))->units, 0);
}

} // namespace
} // namespace vexa

// The upload picture: where the source lands in 320 x 240, what the device's JPEG shows, and
// how the chosen file is read as the dialog's selected type.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

#include "pictures/BmpFile.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "pictures/UploadPicture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using namespace vexa;

// One source size and the placement expected for it inside the 320 x 240 picture.
struct FitCase {
  int width, height;
  UploadFit fit;
};

class UploadFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(UploadFitTable, KeepsTheAspectRatioAndCentresTheShortSide) {
  const FitCase& c = GetParam();
  // Worked rows: 1000 x 500 scales by 320 / 1000 to 320 x 160, centred at y = (240 - 160) / 2 =
  // 40. For 3000 x 10 the height 10 * 320 / 3000 = 1.07 is kept as 1, at y = 119. For 321 x 240
  // the height 239.25 is kept as 239. Small sources such as 160 x 120 and 1 x 1 are enlarged as
  // well.
  const UploadFit fit = FitInto320x240(c.width, c.height);
  EXPECT_EQ(fit.x, c.fit.x);
  EXPECT_EQ(fit.y, c.fit.y);
  EXPECT_EQ(fit.width, c.fit.width);
  EXPECT_EQ(fit.height, c.fit.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, UploadFitTable,
    ::testing::Values(FitCase{640, 480, {0, 0, 320, 240}}, FitCase{1000, 500, {0, 40, 320, 160}},
                      FitCase{300, 600, {100, 0, 120, 240}}, FitCase{320, 240, {0, 0, 320, 240}},
                      FitCase{1, 1, {40, 0, 240, 240}}, FitCase{3000, 10, {0, 119, 320, 1}},
                      FitCase{321, 240, {0, 0, 320, 239}}, FitCase{100, 1000, {148, 0, 24, 240}},
                      FitCase{160, 120, {0, 0, 320, 240}}));

class UploadPicture : public test::GuiTest {
protected:
  static QImage Filled(int width, int height, QRgb colour) {
    return test::Filled(width, height, colour);
  }
  // A wide margin of 40 per channel: it only needs to tell black bands from the picture colour,
  // across JPEG blurring at the band edges.
  static bool Near(QRgb actual, QRgb expected) {
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>(actual >> shift & 0xFF);
      const int e = static_cast<int>(expected >> shift & 0xFF);
      if (std::abs(a - e) > 40) return false;
    }
    return true;
  }

  test::TempFolder folder_;
};

TEST_F(UploadPicture, AWideSourceLiesBetweenBlackBandsOfA320x240Jpeg) {
  // The 1000 x 500 source fills rows 40 to 199. Rows up to 35 and from 205 are band and rows 45 to
  // 195 are picture, which leaves five rows of slack at each edge.
  const std::vector<uint8_t> stream = ComposeUploadPicture(Filled(1000, 500, test::kRed));
  ASSERT_GT(stream.size(), 0u);
  QImage decoded;
  ASSERT_TRUE(DecodeJpegBytes(decoded, stream.data(), stream.size()));
  ASSERT_EQ(decoded.width(), 320);
  ASSERT_EQ(decoded.height(), 240);
  for (int y : {0, 20, 35, 205, 220, 239})
    EXPECT_TRUE(Near(decoded.pixel(160, y), test::kBlack)) << y;
  for (int y : {45, 120, 195}) EXPECT_TRUE(Near(decoded.pixel(160, y), test::kRed)) << y;
}

TEST_F(UploadPicture, ATallSourceLiesBetweenBlackBandsLeftAndRight) {
  const std::vector<uint8_t> stream = ComposeUploadPicture(Filled(300, 600, test::kWhite));
  QImage decoded;
  ASSERT_TRUE(DecodeJpegBytes(decoded, stream.data(), stream.size()));
  // The 300 x 600 source fills columns 100 to 219; columns 90 and 228 lie in the bands.
  for (int x : {0, 90, 228, 319}) EXPECT_TRUE(Near(decoded.pixel(x, 120), test::kBlack)) << x;
  for (int x : {110, 160, 210}) EXPECT_TRUE(Near(decoded.pixel(x, 120), test::kWhite)) << x;
}

TEST_F(UploadPicture, TheFileIsReadAsTheSelectedFilterSaysNotAsItsExtensionSays) {
  const QImage source = Filled(8, 6, test::kBlue);
  // bitmap.jpg holds a BMP and picture.bmp holds a JPEG, so only the asJpeg flag, not the
  // extension, can make a load succeed.
  ASSERT_TRUE(WriteBmp24(source, folder_ / "bitmap.jpg"));
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpegBytes(source, jpeg));
  folder_.WriteFile("picture.bmp", std::string(jpeg.begin(), jpeg.end()));

  struct Case {
    std::string name;
    bool asJpeg;
    bool loads;
  };
  // Each file loads only when read as its real type; missing files fail either way.
  for (const Case& c : {Case{"bitmap.jpg", true, false}, Case{"bitmap.jpg", false, true},
                        Case{"picture.bmp", true, true}, Case{"picture.bmp", false, false},
                        Case{"missing.jpg", true, false}, Case{"missing.bmp", false, false}}) {
    QImage loaded;
    EXPECT_EQ(LoadUploadSource(folder_ / c.name, c.asJpeg, loaded), c.loads)
        << c.name << (c.asJpeg ? " as JPEG" : " as bitmap");
    if (c.loads) {
      EXPECT_EQ(loaded.width(), 8);
      EXPECT_EQ(loaded.height(), 6);
    }
  }
}

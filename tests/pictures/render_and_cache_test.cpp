/*
 * Tests RenderAndCache and ZoomGeometry. A JPEG stream is decoded into the panel-sized preview,
 * the view is told the zoom geometry and then that the preview changed, and the cache bitmap at
 * cachePath holds the panel as enlarged and centred by that geometry. Each fixture starts from a
 * preview filled with kPreviewBefore and a RecordingView, so untouched pixels and the order of
 * notifications can be checked after a render. Gradient pictures give every position its own
 * colour, so a sampled pixel shows, within a JPEG tolerance, which source point landed there. The
 * failure cases check that a refused or undecodable stream leaves the preview, the view and the
 * cache folder as they were.
 */
#include "pictures/RenderAndCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/BmpFile.h"
#include "pictures/JpegCodec.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

// Painted over the whole preview before each test, so a pixel the render does not write keeps this
// colour and can be told apart from black picture content.
constexpr QRgb kPreviewBefore = qRgb(0x40, 0x60, 0x80);

// Records what the renderer tells the window, in order.
class RecordingView : public PreviewView {
public:
  // Appended in call order, so a test can assert that a render reports its geometry before its
  // change.
  void PreviewChanged() override { events.push_back("changed"); }
  void SetPreviewGeometry(const ImageGeometry& geometry) override {
    events.push_back("geometry");
    geometries.push_back(geometry);
  }
  std::vector<std::string> events;
  // Each reported geometry in order; back() is the one from the latest render.
  std::vector<ImageGeometry> geometries;
};

// Zoom code in the top byte and picture number in the low 24 bits: IdOf(0x21, 123) is 0x2100007B.
uint32_t IdOf(uint8_t zoomCode, uint32_t number) { return uint32_t(zoomCode) << 24 | number; }

// One 8-bit channel of a QRgb: shift 16 gives red, 8 green and 0 blue.
int Channel(QRgb color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Red rises to the right, green downwards, blue constant: every position has its own colour.
double GradientRed(double x, int width) { return x * 255.0 / (width - 1); }
// Like the red ramp: with height 240, y = 0 gives 0 and y = 239 gives 255, so both edges reach the
// ends of the range because of the (height - 1) divisor.
double GradientGreen(double y, int height) { return y * 255.0 / (height - 1); }
constexpr int kGradientBlue = 128;

// Each channel is rounded to nearest by adding 0.5 and truncating; ExpectGradientAt compares
// against the unrounded ramp, and its tolerance absorbs the difference.
QImage Gradient(int width, int height) {
  QImage bitmap = BlackPicture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.setPixel(x, y,
                      qRgb(static_cast<int>(GradientRed(x, width) + 0.5),
                           static_cast<int>(GradientGreen(y, height) + 0.5), kGradientBlue));
  return bitmap;
}

std::vector<uint8_t> JpegOf(const QImage& bitmap) {
  std::vector<uint8_t> stream;
  std::string error;
  // On failure the test is marked failed, but the stream is still returned as it stands.
  EXPECT_TRUE(EncodeJpegBytes(bitmap, stream, 100, &error)) << error;
  return stream;
}

// The colour expected at source position x, y (fractional) of a width x height gradient.
void ExpectGradientAt(QRgb actual, double x, double y, int width, int height,
                      const std::string& where) {
  // Room for JPEG loss and for the rounding in Gradient; fractional positions are compared against
  // the exact ramp value.
  constexpr int kJpegTolerance = 8;
  EXPECT_NEAR(Channel(actual, 16), GradientRed(x, width), kJpegTolerance) << where;
  EXPECT_NEAR(Channel(actual, 8), GradientGreen(y, height), kJpegTolerance) << where;
  EXPECT_NEAR(Channel(actual, 0), kGradientBlue, kJpegTolerance) << where;
}

// Reads bytes 28 and 29 little-endian, the bits-per-pixel field of a Windows bitmap info header;
// at() throws instead of reading past a short file.
uint16_t BitsPerPixelOf(const std::string& bmpBytes) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bmpBytes.at(28)) |
                               static_cast<uint8_t>(bmpBytes.at(29)) << 8);
}

class RenderAndCacheTest : public ::testing::Test {
protected:
  // preview is already a black panel-sized picture from its initialiser when this body runs;
  // filling it marks every pixel as untouched.
  RenderAndCacheTest() {
    test::FillRect(preview, QRect(0, 0, kPanelWidth, kPanelHeight), kPreviewBefore);
  }

  // Encodes source at quality 100 and renders it as picture 123 with the given zoom code into the
  // fixture's preview, view and cachePath.
  RenderResult Render(const QImage& source, uint8_t zoomCode) {
    std::vector<uint8_t> data = JpegOf(source);
    return RenderAndCache(data, IdOf(zoomCode, 123), preview, view, cachePath);
  }

  // A read failure fails the test and returns an empty QImage.
  QImage LoadCache() {
    QImage cached;
    std::string error;
    EXPECT_TRUE(ReadBmp(cachePath, cached, &error)) << error;
    return cached;
  }

  // Declared before cachePath, whose initialiser uses it, so the temporary folder exists by then.
  test::TempFolder folder;
  // A test may reassign this before calling Render, as the unwritable-cache test does.
  std::string cachePath = folder / "123.BMP";
  QImage preview = BlackPicture(kPanelWidth, kPanelHeight);
  RecordingView view;
};

struct GeometryRow {
  uint8_t index;
  ImageGeometry geometry;
};

TEST(ZoomGeometry, EnlargesAndCentresByCropFraction) {
  // Each enlarged size is centred on the 320 x 240 panel with an offset of -(size - panel) / 2,
  // truncated toward zero. For row 2, (477 - 320) / 2 = 78.5 gives -78 and (358 - 240) / 2 = 59
  // gives -59. Row 0 is the panel itself, and rows 13 to 15 share one geometry.
  const GeometryRow rows[] = {
      {0, {0, 0, 320, 240, true}},        {1, {-75, -56, 470, 352, true}},
      {2, {-78, -59, 477, 358, true}},    {3, {-82, -61, 484, 363, true}},
      {4, {-86, -64, 492, 369, true}},    {5, {-90, -67, 500, 375, true}},
      {6, {-93, -70, 507, 380, true}},    {7, {-102, -76, 524, 393, true}},
      {8, {-111, -83, 542, 406, true}},   {9, {-120, -90, 561, 421, true}},
      {10, {-125, -94, 571, 428, true}},  {11, {-130, -98, 581, 436, true}},
      {12, {-136, -102, 592, 444, true}}, {13, {-147, -110, 615, 461, true}},
      {14, {-147, -110, 615, 461, true}}, {15, {-147, -110, 615, 461, true}},
  };
  for (const GeometryRow& row : rows) {
    const ImageGeometry expected = row.geometry;
    EXPECT_EQ(ZoomGeometry(row.index), expected) << "index " << int(row.index);
    // Only the low four bits of the zoom code choose the correction.
    for (uint8_t high : {0x10, 0x20, 0xF0})
      EXPECT_EQ(ZoomGeometry(static_cast<uint8_t>(high | row.index)), expected)
          << "zoom code " << int(high | row.index);
  }
}

TEST_F(RenderAndCacheTest, ZoomWithoutCorrectionCachesThePictureUncropped) {
  // 0x20 has the same low four bits as 0x00, so both render without correction.
  for (uint8_t zoomCode : {0x00, 0x20}) {
    const RenderResult result = Render(Gradient(320, 240), zoomCode);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string bytes = folder.ReadFile("123.BMP");
    // The cache is written as a 24-bit bitmap.
    EXPECT_EQ(BitsPerPixelOf(bytes), 24);
    QImage cached = LoadCache();
    ASSERT_EQ(cached.width(), 320);
    ASSERT_EQ(cached.height(), 240);
    // Edges, odd positions and the centre are sampled, so a one-pixel shift or a flip would show.
    for (int y : {0, 37, 120, 239})
      for (int x : {0, 51, 160, 319}) {
        const std::string where = "zoom " + std::to_string(zoomCode) + " at " + std::to_string(x) +
                                  "," + std::to_string(y);
        ExpectGradientAt(cached.pixel(x, y), x, y, 320, 240, where + " (cache)");
        ExpectGradientAt(preview.pixel(x, y), x, y, 320, 240, where + " (preview)");
      }
  }
  // Two renders, each reporting its geometry and then a change.
  EXPECT_EQ(view.events, (std::vector<std::string>{"geometry", "changed", "geometry", "changed"}));
  EXPECT_EQ(view.geometries.back(), (ImageGeometry{0, 0, 320, 240, true}));
}

// Each cache pixel shows the source point under the centre of the panel pixel once the
// picture is enlarged to the zoom geometry and centred.
TEST_F(RenderAndCacheTest, CorrectionEnlargesTheCentreOfThePicture) {
  // 0x21 carries high bits above its correction index 1; 0x07 and 0x0D use indices 7 and 13.
  for (uint8_t zoomCode : {0x21, 0x07, 0x0D}) {
    const RenderResult result = Render(Gradient(320, 240), zoomCode);
    ASSERT_TRUE(result.ok) << result.error;
    const ImageGeometry geometry = ZoomGeometry(zoomCode);
    EXPECT_EQ(view.geometries.back(), geometry);
    QImage cached = LoadCache();
    ASSERT_EQ(cached.width(), 320);
    ASSERT_EQ(cached.height(), 240);
    for (int y : {0, 60, 120, 239})
      for (int x : {0, 80, 160, 319}) {
        // Takes the centre of panel pixel x, shifts it by -left and divides by the enlargement to
        // get a source pixel position. For 0x21, x = 0 maps to (0 + 75 + 0.5) * 320 / 470 - 0.5,
        // about 50.9.
        const double sourceX = (x - geometry.left + 0.5) * 320.0 / geometry.width - 0.5;
        const double sourceY = (y - geometry.top + 0.5) * 240.0 / geometry.height - 0.5;
        ExpectGradientAt(cached.pixel(x, y), sourceX, sourceY, 320, 240,
                         "zoom " + std::to_string(zoomCode) + " at " + std::to_string(x) + "," +
                             std::to_string(y));
      }
  }
}

TEST_F(RenderAndCacheTest, CorrectionForZoom21ShowsTheCentre68Percent) {
  ASSERT_TRUE(Render(Gradient(320, 240), 0x21).ok);
  EXPECT_EQ(view.geometries.back(), (ImageGeometry{-75, -56, 470, 352, true}));
  QImage cached = LoadCache();
  // The panel's top-left corner lies 75 of 470 enlarged pixels in, about 51.1 source pixels, and
  // 56 of 352 down, about 38.2. The visible share is 320 / 470, about 68 percent.
  const double cornerX = 75.0 / 470 * 320, cornerY = 56.0 / 352 * 240;
  ExpectGradientAt(cached.pixel(0, 0), cornerX, cornerY, 320, 240, "top left");
  ExpectGradientAt(cached.pixel(319, 239), 319 - cornerX, 239 - cornerY, 320, 240, "bottom right");
  // Because the enlargement is centred, the panel centre shows about the source centre.
  ExpectGradientAt(cached.pixel(160, 120), 160, 120, 320, 240, "centre");
  // The preview itself keeps the picture unscaled; the window enlarges it.
  ExpectGradientAt(preview.pixel(0, 0), 0, 0, 320, 240, "preview top left");
}

TEST_F(RenderAndCacheTest, LargerPictureContributesOnlyItsTopLeftPart) {
  // 640 x 480 is larger than the panel and is not scaled, so panel pixel x, y shows source pixel
  // x, y, whose colour lies on the 640-wide ramp.
  const RenderResult result = Render(Gradient(640, 480), 0x00);
  ASSERT_TRUE(result.ok) << result.error;
  QImage cached = LoadCache();
  ASSERT_EQ(cached.width(), 320);
  ASSERT_EQ(cached.height(), 240);
  for (int y : {0, 120, 239})
    for (int x : {0, 160, 319}) {
      const std::string where = std::to_string(x) + "," + std::to_string(y);
      ExpectGradientAt(cached.pixel(x, y), x, y, 640, 480, where + " (cache)");
      ExpectGradientAt(preview.pixel(x, y), x, y, 640, 480, where + " (preview)");
    }
}

TEST_F(RenderAndCacheTest, SmallerPictureLeavesTheRestOfThePreview) {
  // A 160 x 120 picture covers only the top-left quarter. The rest must keep kPreviewBefore, and
  // the cache must show the same pixels.
  QImage black = BlackPicture(160, 120);
  ASSERT_TRUE(Render(black, 0x00).ok);
  QImage cached = LoadCache();
  struct Point {
    int x, y;
    QRgb expected;
  };
  // The last picture pixel, then the first pixels right of and below the picture, then the far
  // corner.
  const Point points[] = {{0, 0, test::kBlack},
                          {159, 119, test::kBlack},
                          {160, 0, kPreviewBefore},
                          {0, 120, kPreviewBefore},
                          {319, 239, kPreviewBefore}};
  for (const Point& p : points) {
    EXPECT_EQ(preview.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    EXPECT_EQ(cached.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST_F(RenderAndCacheTest, UndecodableDataChangesNothing) {
  const QImage before = preview;
  // Empty input, plain text, and a stream holding only the JPEG start-of-image and APP0 markers,
  // which ends before any picture data.
  const std::vector<std::string> inputs = {"", "not a picture", std::string("\xFF\xD8\xFF\xE0", 4)};
  for (const std::string& input : inputs) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    const std::vector<uint8_t> data(bytes, bytes + input.size());
    const RenderResult result = RenderAndCache(data, IdOf(0x21, 123), preview, view, cachePath);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
  }
  // A failed decode writes no cache file, sends no view event and leaves every preview pixel as it
  // was.
  EXPECT_FALSE(std::filesystem::exists(cachePath));
  EXPECT_TRUE(view.events.empty());
  EXPECT_EQ(preview, before);
}

// A picture from the device larger than the device makes (here 2100 x 2100, beyond 2048 x 2048)
// is refused before its pixels are allocated and decoded.
TEST_F(RenderAndCacheTest, APictureFarLargerThanTheDeviceMakesIsRefused) {
  const QImage before = preview;
  const RenderResult result = Render(test::Quadrants(2100, 2100), 0x21);
  EXPECT_FALSE(result.ok);
  // undecodable is set as well as ok being false, and neither a cache file nor a preview change
  // follows.
  EXPECT_TRUE(result.undecodable);
  EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
  EXPECT_FALSE(std::filesystem::exists(cachePath));
  EXPECT_EQ(preview, before);
}

TEST_F(RenderAndCacheTest, UnwritableCacheIsReportedAfterThePreviewWasUpdated) {
  // A file inside a subfolder that does not exist; the test then checks that RenderAndCache does
  // not create that subfolder.
  cachePath = folder / "missing/123.BMP";
  const RenderResult result = Render(Gradient(320, 240), 0x21);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(cachePath), std::string::npos) << result.error;
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  // The preview was drawn and announced before the cache write failed, so the window still shows
  // the new picture.
  EXPECT_EQ(view.events, (std::vector<std::string>{"geometry", "changed"}));
  ExpectGradientAt(preview.pixel(100, 50), 100, 50, 320, 240, "preview");
}

} // namespace
} // namespace vexa

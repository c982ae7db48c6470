/*
 * Tests FillCache, a step function that is called again and again until it returns false, as it
 * works through a PictureTable of listed picture numbers whose bytes are filled in as downloads
 * arrive. The fixture lists pictures 5, 17 and 300 and sets the finished flag. Run bundles the
 * shared state into FillCacheLinks and loops, counting each call that returns true. RecordingView
 * keeps the progress values, the end box and the ready signal in order, so each test compares the
 * whole sequence. Each cache file is then read back as a BMP and checked for its size, bit depth
 * and colour.
 */
#include "pictures/FillCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pictures/CacheFolder.h"
#include "pictures/BmpFile.h"
#include "os/FileBytes.h"
#include "pictures/JpegCodec.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// JPEG is lossy, so after encoding and decoding, each colour channel may drift from the flat
// source colour by up to this much.
constexpr int kJpegTolerance = 12;
constexpr uint32_t kNumbers[3] = {5, 17, 300};

// Takes the 8 bits at shift, so a shift of 16 gives the red byte of a 0xRRGGBB value and 0 gives
// the blue byte.
int Channel(QRgb color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// A flat colour of its own for every picture number.
QRgb ColourOf(uint32_t number) { return (0x183060 + number * 0x2A1408) & 0xFFFFFF; }

// Checks red, green and blue separately, so a failure names both the place and the channel that
// drifted.
void ExpectColour(QRgb actual, QRgb expected, const std::string& where) {
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(Channel(actual, shift), Channel(expected, shift), kJpegTolerance)
        << where << ", channel at bit " << shift;
}

// Builds a flat 320 x 240 picture in the number's colour and encodes it at quality 95. The bytes
// come back as a string, which is what Download takes.
std::string JpegOfNumber(uint32_t number) {
  const QImage bitmap = test::Filled(320, 240, ColourOf(number));
  std::vector<uint8_t> stream;
  EXPECT_TRUE(EncodeJpegBytes(bitmap, stream, 95));
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

// Records what FillCache shows, in order.
class RecordingView : public FillCacheView {
public:
  void SetProgress(int value) override { events.push_back("progress " + std::to_string(value)); }
  void ShowDownloadFinished() override { events.push_back("download finished"); }
  // Only the last list of problems is kept; the events list records only that the box appeared.
  void ShowDownloadProblems(const std::vector<std::string>& problems) override {
    events.push_back("problems");
    failures = problems;
  }
  void DownloadReady() override { events.push_back("ready"); }
  std::vector<std::string> events;
  std::vector<std::string> failures;
};

// Preview notifications are dropped; the tests read previewPicture directly instead.
class SilentPreview : public PreviewView {
public:
  void PreviewChanged() override {}
  void SetPreviewGeometry(const ImageGeometry&) override {}
};

class FillCacheTest : public ::testing::Test {
protected:
  // The cache folder must exist before a run writes into it; one test removes it to make every
  // write fail.
  FillCacheTest() {
    fs::create_directories(cacheFolder);
    std::vector<PictureEntry> entries;
    for (uint32_t number : kNumbers) entries.push_back({number, 0});
    // Each listed picture gets 0 as its second field; bytes are attached later through Download.
    table.Replace(entries);
    // Set so that Run does work by default; a run clears it again when it finishes.
    downloadFinished = true;
  }

  // The reply parser fills the bytes of a listed picture in.
  void Download(uint32_t key, const std::string& bytes) {
    table.Fill(key, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  // A run that finishes in a single call leaves steps at 0, because the last call returns false
  // and is not counted.
  void Run() {
    FillCacheLinks links{downloadFinished, run,     table,   cacheFolder,
                         previewPicture,   scratch, preview, view};
    while (FillCache(links)) ++steps;
  }

  // The cache file of number is a 320 x 240, 24-bit bitmap showing that number's picture.
  void ExpectCacheOf(uint32_t number) {
    const std::string path = CacheFileName(cacheFolder, number);
    QImage cached;
    std::string error;
    // Reads the file back as a bitmap, stopping the check with the reader's error text if it
    // cannot be read.
    ASSERT_TRUE(ReadBmp(path, cached, &error)) << error;
    EXPECT_EQ(cached.width(), 320) << path;
    EXPECT_EQ(cached.height(), 240) << path;
    const std::string bytes = ReadFileBytes(path).value_or("");
    // Guards the indexing of bytes 28 and 29 below.
    ASSERT_GT(bytes.size(), 30u) << path;
    // In a BMP file, the 14-byte file header is followed by the info header, whose bits-per-pixel
    // field sits little-endian at offsets 28 and 29; 24 means three bytes per pixel with no alpha.
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]) | static_cast<uint8_t>(bytes[29]) << 8, 24) << path;
    // The centre pixel must match the number's flat colour within the JPEG tolerance.
    ExpectColour(cached.pixel(160, 120), ColourOf(number), path);
  }

  bool CacheExists(uint32_t number) const { return fs::exists(CacheFileName(cacheFolder, number)); }

  test::TempFolder folder;
  std::string cacheFolder = folder / "temp_pic/";
  std::atomic<bool> downloadFinished{false};
  FillCacheRun run;
  int steps = 0; // calls that left rows for the next
  PictureTable table;
  // Starts black; after a run it holds the picture rendered last.
  QImage previewPicture = BlackPicture(320, 240);
  RenderScratch scratch;
  SilentPreview preview;
  RecordingView view;
};

// For three pictures, the progress values match 80 + 20 * i / 3 in integer arithmetic for i from 0
// to 3: 80, 86, 93, 100. A second 100 follows, then the end box, a reset to 0, and ready.
const std::vector<std::string> kFullRun = {"progress 80",  "progress 86",  "progress 93",
                                           "progress 100", "progress 100", "download finished",
                                           "progress 0",   "ready"};

TEST_F(FillCacheTest, WritesACacheBitmapPerPictureWhileTheBarRunsTo100) {
  for (uint32_t number : kNumbers) Download(number, JpegOfNumber(number));
  Run();
  EXPECT_EQ(view.events, kFullRun);
  for (uint32_t number : kNumbers) ExpectCacheOf(number);
  // The preview ends up showing the last listed picture, number 300.
  ExpectColour(previewPicture.pixel(160, 120), ColourOf(kNumbers[2]),
               "preview after the last picture");
  // The run clears the flag, which is why a second Run finds nothing to do.
  EXPECT_FALSE(downloadFinished);
}

// Hundreds of pictures are rendered a few rows a call: the window handles its events between.
TEST_F(FillCacheTest, ManyPicturesAreRenderedInStepsAndAllCached) {
  std::vector<PictureEntry> entries;
  for (uint32_t number = 1; number <= 200; ++number) entries.push_back({number, 0});
  // Replaces the fixture's three entries with 200.
  table.Replace(entries);
  for (uint32_t number = 1; number <= 200; ++number) Download(number, JpegOfNumber(number));
  Run();
  // With N rows a step, 200 pictures take 200 / N calls, and only the last one returns false.
  EXPECT_EQ(steps, 200 / kRowsPerStep - 1);
  EXPECT_EQ(view.events.back(), "ready");
  for (uint32_t number : {1u, 64u, 65u, 200u}) ExpectCacheOf(number);
}

TEST_F(FillCacheTest, DoesNothingUntilADownloadHasFinished) {
  for (uint32_t number : kNumbers) Download(number, JpegOfNumber(number));
  // Clearing the flag after the bytes have arrived shows that filled bytes alone do not start a
  // run.
  downloadFinished = false;
  Run();
  EXPECT_TRUE(view.events.empty());
  for (uint32_t number : kNumbers) EXPECT_FALSE(CacheExists(number)) << number;
}

TEST_F(FillCacheTest, RunsOncePerFinishedDownload) {
  for (uint32_t number : kNumbers) Download(number, JpegOfNumber(number));
  Run();
  view.events.clear();
  // The flag is still cleared from the first run, so no event is recorded.
  Run();
  EXPECT_TRUE(view.events.empty());
}

// Instead of "finished": one box naming each missing picture and why.
const std::vector<std::string> kRunWithProblems = {"progress 80",  "progress 86",  "progress 93",
                                                   "progress 100", "progress 100", "problems",
                                                   "progress 0",   "ready"};

// A block that is not a whole JPEG stream is damaged, even where the decoder would make a
// picture of what there is.
TEST_F(FillCacheTest, ADamagedPictureIsReportedInTheEndBoxAndTheOthersAreCached) {
  const std::string whole = JpegOfNumber(kNumbers[1]);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text", "this is not a JPEG picture"},
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() * 3 / 4)},
      {"ten bytes", whole.substr(0, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's bytes; the flag is set again because the previous run cleared it.
    table.ForgetDownloads();
    view.events.clear();
    view.failures.clear();
    downloadFinished = true;
    Download(kNumbers[0], JpegOfNumber(kNumbers[0]));
    Download(kNumbers[1], c.bytes);
    Download(kNumbers[2], JpegOfNumber(kNumbers[2]));
    Run();
    EXPECT_EQ(view.events, kRunWithProblems);
    // The picture is named by its number, zero-padded to eight digits, followed by .jpg.
    EXPECT_EQ(view.failures, std::vector<std::string>{"00000017.jpg: the picture data is damaged"});
    ExpectCacheOf(kNumbers[0]);
    EXPECT_FALSE(CacheExists(kNumbers[1]));
    ExpectCacheOf(kNumbers[2]);
  }
}

TEST_F(FillCacheTest, ACacheFileThatCannotBeWrittenIsReportedAndTheRunFinishes) {
  for (uint32_t number : kNumbers) Download(number, JpegOfNumber(number));
  // With the folder gone, every cache write fails; each failure is expected to contain its cache
  // path, in table order.
  fs::remove_all(cacheFolder);
  Run();
  EXPECT_EQ(view.events, kRunWithProblems);
  ASSERT_EQ(view.failures.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(view.failures[i].find(CacheFileName(cacheFolder, kNumbers[i])), std::string::npos)
        << view.failures[i];
}

TEST_F(FillCacheTest, ARowWhosePictureNeverArrivedIsNamedAndLaterRowsGetTheirOwn) {
  // Number 17 is listed but never downloaded.
  Download(kNumbers[0], JpegOfNumber(kNumbers[0]));
  Download(kNumbers[2], JpegOfNumber(kNumbers[2]));
  Run();
  EXPECT_EQ(view.events, kRunWithProblems);
  EXPECT_EQ(view.failures,
            std::vector<std::string>{"00000017.jpg: it did not arrive from the microscope"});
  ExpectCacheOf(kNumbers[0]);
  EXPECT_FALSE(CacheExists(kNumbers[1]));
  ExpectCacheOf(kNumbers[2]);
}

TEST_F(FillCacheTest, AnEmptyTableStillFinishes) {
  // With no rows there are no middle progress values and no cache files, yet the end events still
  // come in order.
  table.Clear();
  Run();
  const std::vector<std::string> expected = {"progress 80", "progress 100", "download finished",
                                             "progress 0", "ready"};
  EXPECT_EQ(view.events, expected);
}

} // namespace
} // namespace vexa

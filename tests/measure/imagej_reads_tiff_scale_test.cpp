// ImageJ itself (Debian's imagej, installed by scripts/setup) opens the TIFF and reports its pixel
// size. Opening a picture in ImageJ builds its AWT menu bar, which Java refuses without a display
// (HeadlessException under java.awt.headless), so ImageJ runs in batch mode on a virtual display
// of its own (xvfb-run).
#include <gtest/gtest.h>

#include <filesystem>

#include "os/FileBytes.h"
#include "scale/PictureScale.h"
#include "measure/TiffWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

namespace vexa {
namespace {

constexpr char kXvfbRun[] = "/usr/bin/xvfb-run";
constexpr char kJava[] = "/usr/bin/java";
constexpr char kImageJ[] = "/usr/share/java/ij.jar";

// Prints the width, the unit's character codes (µm is 181 109) and the pixel size.
constexpr char kMacro[] = R"(setBatchMode(true);
open(getArgument());
getPixelSize(unit, pixelWidth, pixelHeight);
codes = "";
for (i = 0; i < lengthOf(unit); i++) codes = codes + charCodeAt(unit, i) + " ";
print("width=" + getWidth() + " unit=" + codes + "pixel=" + d2s(pixelWidth, 6) + "x" + d2s(pixelHeight, 6));
)";

TEST(ImageJ, OpensTheExportedTiffCalibratedInMicrometres) {
  for (const char* tool : {kXvfbRun, kJava, kImageJ})
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: run scripts/setup";
  test::TempFolder folder;
  const PictureScale scale = NominalScaleOf(0x0F, PixelGrid::StoredPicture(0x0F));
  ASSERT_TRUE(scale.Known());
  ASSERT_TRUE(ReplaceFileBytes(folder / "picture.tif",
                               TiffBytes(test::Quadrants(320, 240), scale.micrometresPerPixel)));
  folder.WriteFile("print-scale.ijm", kMacro);

  test::ProcessInput input;
  input.environment = {{"HOME", folder.Path()}};
  const test::ProcessOutcome imagej = test::RunProcess(
      kXvfbRun,
      {"-a", kJava, "-jar", kImageJ, "-batch", folder / "print-scale.ijm", folder / "picture.tif"},
      input, std::chrono::minutes(3));
  ASSERT_EQ(imagej.status, 0) << imagej.out << imagej.err;

  char expected[96];
  std::snprintf(expected, sizeof expected, "width=320 unit=181 109 pixel=%.6fx%.6f",
                scale.micrometresPerPixel, scale.micrometresPerPixel);
  EXPECT_NE(imagej.out.find(expected), std::string::npos)
      << "expected " << expected << "\nImageJ printed: " << imagej.out << imagej.err;
}

} // namespace
} // namespace vexa

/*
 * Tests the file of per-zoom-code scales in micrometres per panel pixel. SaveCalibrations writes a
 * [MicrometresPerPanelPixel] section of ZoomXX entries and creates missing folders; on failure it
 * gives a reason that starts with the path. ReadCalibrations and ReadCalibrationsText parse
 * entries leniently: damaged or out-of-range entries are skipped and reported, and a file above
 * kLargestCalibrationFile is not parsed. LoadCalibrations and CalibrationsFromText return just the
 * kept values. CalibrationFilePath places the file under the XDG config folder.
 */
#include "scale/CalibrationFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scale/PictureScale.h"
#include "tests/support/PlatformRules.h"
#include "tests/support/TempFolder.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// One third needs all sixteen significant digits written for the loaded value to compare equal.
Calibrations Sample() {
  Calibrations calibrations;
  calibrations.Set(0x00, 17.5);
  calibrations.Set(0x0F, 1.0 / 3.0);
  calibrations.Set(0x35, 2.25);
  return calibrations;
}

TEST(CalibrationFile, SavedCalibrationsComeBackExactlyAndSayCalibrated) {
  test::TempFolder folder;
  // Only the temporary folder exists, so saving must create config/vexa itself.
  const std::string path = folder / "config/vexa/calibration.ini";
  std::string why;
  ASSERT_TRUE(SaveCalibrations(path, Sample(), &why)) << why;
  EXPECT_EQ(folder.ReadFile("config/vexa/calibration.ini"),
            "[MicrometresPerPanelPixel]\nZoom00=17.5\nZoom0F=0.3333333333333333\nZoom35=2.25\n");
  const Calibrations loaded = LoadCalibrations(path);
  EXPECT_EQ(loaded, Sample());
  // A loaded value for code 0x35 makes the scale count as calibrated.
  EXPECT_EQ(ScaleOf(0x35, PixelGrid::Panel(), loaded).source, ScaleSource::Calibrated);
  // Nothing but the file is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "config/vexa"), fs::directory_iterator{}),
            1);
}

TEST(CalibrationFile, ResetCodeIsGoneFromTheFileAndTheOthersStay) {
  test::TempFolder folder;
  const std::string path = folder / "calibration.ini";
  ASSERT_TRUE(SaveCalibrations(path, Sample()));
  Calibrations calibrations = LoadCalibrations(path);
  // Resetting forgets one code; the second save rewrites the whole file without it.
  calibrations.Reset(0x0F);
  ASSERT_TRUE(SaveCalibrations(path, calibrations));
  const Calibrations loaded = LoadCalibrations(path);
  EXPECT_FALSE(loaded.MicrometresPerPanelPixel(0x0F));
  EXPECT_EQ(loaded.MicrometresPerPanelPixel(0x00), 17.5);
  EXPECT_EQ(loaded.MicrometresPerPanelPixel(0x35), 2.25);
}

TEST(CalibrationFile, MissingOrDamagedFileMeansNoCalibration) {
  test::TempFolder folder;
  EXPECT_TRUE(LoadCalibrations(folder / "absent.ini").All().empty());
  // A path naming a directory reads as no calibrations, like an absent file.
  EXPECT_TRUE(LoadCalibrations(folder.Path()).All().empty()); // a folder, not a file
  // The length is given explicitly so the embedded zero byte stays in the string.
  folder.WriteFile("garbage.ini", std::string("\x00\xFF[\x01=\n\x80\x81", 9));
  EXPECT_TRUE(LoadCalibrations(folder / "garbage.ini").All().empty());
}

TEST(CalibrationFile, DamagedEntriesAreSkippedAndGoodOnesKept) {
  // The section name and keys match regardless of case, and spaces around the value or the equals
  // sign are trimmed. Non-numbers, negatives, zero, infinity, overflow, a comma decimal, an empty
  // value and a three-digit code are each skipped, so only 0x07 and 0x2F survive.
  const Calibrations loaded = CalibrationsFromText("[micrometresperpanelpixel]\n"
                                                   "Zoom00=abc\n"
                                                   "Zoom01=-3\n"
                                                   "Zoom02=0\n"
                                                   "Zoom03=inf\n"
                                                   "Zoom04=1e999\n"
                                                   "Zoom05=4,5\n"
                                                   "Zoom06=\n"
                                                   "Zoom07=12.5 \n"
                                                   "zoom2f = 0.75\n"
                                                   "Zoom100=3\n");
  Calibrations expected;
  expected.Set(0x07, 12.5);
  expected.Set(0x2F, 0.75);
  EXPECT_EQ(loaded, expected);
}

TEST(CalibrationFile, PathIsUnderTheUsersConfigFolder) {
  // XDG_CONFIG_HOME and HOME are how the path is chosen on POSIX only.
  if (test::kWindows) GTEST_SKIP() << "the XDG folders are POSIX's";
  test::TempFolder home;
  test::ScopedEnv homeVariable("HOME", home.Path().c_str());
  test::ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
  // Without XDG_CONFIG_HOME the file goes under HOME/.config; once it is set, its value replaces
  // that.
  EXPECT_EQ(CalibrationFilePath(), home / ".config/vexa/calibration.ini");
  test::ScopedEnv config("XDG_CONFIG_HOME", "/srv/conf");
  EXPECT_EQ(CalibrationFilePath(), "/srv/conf/vexa/calibration.ini");
}

TEST(CalibrationFile, UnwritablePlaceFailsWithAReasonAndKeepsNothingHalfWritten) {
  test::TempFolder folder;
  folder.WriteFile("file", "x");
  std::string why;
  // The parent is an existing regular file, so the folder cannot be made; the test then checks
  // that file is untouched.
  EXPECT_FALSE(SaveCalibrations(folder / "file/calibration.ini", Sample(), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(folder.ReadFile("file"), "x");
}

// The reason names the file, whichever step failed: its folder made, or the file written.
TEST(CalibrationFile, AFailedWriteNamesTheFile) {
  test::TempFolder folder;
  folder.WriteFile("file", "x");
  // A directory already holding the file's name makes the folder step succeed and the file write
  // fail.
  fs::create_directories(folder / "taken/calibration.ini");
  for (const std::string& path :
       {folder / "file/calibration.ini", folder / "taken/calibration.ini"}) {
    std::string why;
    EXPECT_FALSE(SaveCalibrations(path, Sample(), &why));
    // rfind with start 0 matches only a prefix, so the reason must begin with the path and a
    // colon; the next check demands text after it.
    EXPECT_EQ(why.rfind(path + ": ", 0), 0u) << why;
    EXPECT_GT(why.size(), path.size() + 2) << why;
  }
}

// Values that no microscope's pixel measures are refused and named, not taken: 1e308 once made
// infinite scales and a TIFF resolution of 0.
TEST(CalibrationFile, ValuesBeyondAnyPhysicalScaleAreRefusedAndNamed) {
  // Accepted values run from 0.01 to 10000, both ends included. Refused entries are reported as
  // written, except that unprintable bytes show as question marks and the 40-digit value keeps
  // only its first 24 digits plus an ellipsis.
  const CalibrationsRead read = ReadCalibrationsText("[MicrometresPerPanelPixel]\n"
                                                     "Zoom00=1e308\n"
                                                     "Zoom01=0.001\n"
                                                     "Zoom02=0.01\n"
                                                     "Zoom03=10000\n"
                                                     "Zoom04=10001\n"
                                                     "Zoom05=nan\n"
                                                     "Zoom06=-3\n"
                                                     "Zoom07=12\x01\xFF\n"
                                                     "Zoom08=" +
                                                     std::string(40, '9') + "\n");
  Calibrations expected;
  expected.Set(0x02, 0.01);
  expected.Set(0x03, 10000);
  EXPECT_EQ(read.calibrations, expected);
  EXPECT_EQ(read.refused, (std::vector<std::string>{"Zoom00=1e308", "Zoom01=0.001", "Zoom04=10001",
                                                    "Zoom05=nan", "Zoom06=-3", "Zoom07=12??",
                                                    "Zoom08=" + std::string(24, '9') + "..."}));
  EXPECT_FALSE(read.tooLarge);
  Calibrations calibrations;
  // Set returns false for an out-of-range value and stores nothing.
  EXPECT_FALSE(calibrations.Set(0x00, 1e308));
  EXPECT_FALSE(calibrations.Set(0x00, 0.001));
  EXPECT_TRUE(calibrations.All().empty());
}

// A file larger than any calibration file (a 50 MB one took 39 s) is not read at all.
TEST(CalibrationFile, AFileLargerThanAnyCalibrationFileIsNotRead) {
  test::TempFolder folder;
  const std::string good = "[MicrometresPerPanelPixel]\nZoom00=5\n";
  // The small file is exactly kLargestCalibrationFile bytes and is still read; the large one
  // exceeds it by the section's length.
  folder.WriteFile("small.ini", good + std::string(kLargestCalibrationFile - good.size(), '\n'));
  folder.WriteFile("large.ini", good + std::string(kLargestCalibrationFile, '\n'));
  const CalibrationsRead small = ReadCalibrations(folder / "small.ini");
  EXPECT_FALSE(small.tooLarge);
  EXPECT_EQ(small.calibrations.MicrometresPerPanelPixel(0x00), 5.0);
  const CalibrationsRead large = ReadCalibrations(folder / "large.ini");
  EXPECT_TRUE(large.tooLarge);
  EXPECT_TRUE(large.calibrations.All().empty());
  // LoadCalibrations gives nothing for an oversized file too.
  EXPECT_TRUE(LoadCalibrations(folder / "large.ini").All().empty());
}

} // namespace
} // namespace vexa

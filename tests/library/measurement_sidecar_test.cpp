/*
 * Checks that measurements saved beside a picture as a JSON sidecar are read back exactly, and
 * that the sidecar names its picture by id and content digest. Missing, damaged, foreign or newer
 * files and failed writes are reported with a status and a detail instead of yielding
 * measurements.
 */
#include "library/MeasurementSidecar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace vexa {
namespace {

using K = MeasurementKind;

// 3.0 / 7.0 is a double with a long expansion, so equality after the round trip shows the written
// number loses no precision.
SidecarContent Sample() {
  return {320,
          240,
          0xFF00000Fu, // the largest zoom code: the id does not fit 31 bits
          PictureDigest("the device's bytes"),
          {{K::Line, {{0.5, 0.5}, {100.25, 3.0 / 7.0}}, ""},
           {K::Polyline, {{1, 1}, {2, 2}, {3, 1}}, ""},
           {K::Angle, {{10, 0}, {0, 0}, {0, 10}}, ""},
           {K::Circle, {{10, 0}, {0, 10}, {-10, 0}}, ""},
           {K::Rectangle, {{2, 3}, {4, 5}}, ""},
           {K::Count, {{7, 7}, {8, 8}, {9, 9}}, ""},
           {K::Text, {{3, 3}}, "Zellwand \u00B5 \"quoted\""}}};
}

TEST(MeasurementSidecar, EveryKindComesBackExactly) {
  test::TempFolder folder;
  // The sidecar's name is the picture's full name followed by .measurements.json.
  const std::string path = SidecarPathOf(folder / "123.bmp");
  EXPECT_EQ(path, folder / "123.bmp.measurements.json");
  const SidecarResult written = WriteSidecar(path, Sample());
  ASSERT_EQ(written.status, SidecarStatus::Written) << written.detail;
  const SidecarResult read = ReadSidecar(path);
  ASSERT_EQ(read.status, SidecarStatus::Read) << read.detail;
  // Size, id, digest and every measurement of every kind must come back equal.
  EXPECT_EQ(read.content, Sample());
  // Nothing but the sidecar was left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST(MeasurementSidecar, TheFileNamesItsFormatAndVersion) {
  const std::string text = SidecarText(Sample());
  EXPECT_NE(text.find("\"format\": \"vexa-measurements\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
  EXPECT_NE(text.find("\"kind\": \"circle\""), std::string::npos) << text;
}

TEST(MeasurementSidecar, IdAndDigestTellWhosePictureItIs) {
  EXPECT_EQ(PictureDigest(""), "cbf29ce484222325"); // FNV-1a's offset basis
  EXPECT_EQ(PictureDigest("a"), "af63dc4c8601ec8c");
  // The content comes from parsing its own text, so the check covers the round trip as well.
  const SidecarContent content = ParseSidecar(SidecarText(Sample())).content;
  EXPECT_TRUE(SidecarBelongsTo(content, 0xFF00000Fu, PictureDigest("the device's bytes")));
  EXPECT_FALSE(SidecarBelongsTo(content, 0xFF00000Fu, PictureDigest("another picture")));
  // The ids differ only in their top byte, and that alone makes the sidecar foreign.
  EXPECT_FALSE(SidecarBelongsTo(content, 0x0000000Fu, PictureDigest("the device's bytes")));
}

TEST(MeasurementSidecar, MissingSidecarMeansNoMeasurements) {
  test::TempFolder folder;
  // A missing file is not an error: status Missing with no measurements.
  const SidecarResult read = ReadSidecar(folder / "none.measurements.json");
  EXPECT_EQ(read.status, SidecarStatus::Missing);
  EXPECT_TRUE(read.content.measurements.empty());
}

TEST(MeasurementSidecar, DamagedOrForeignSidecarsAreReportedNotRead) {
  // A line must have exactly two points, each a pair of numbers, and numbers given as text are
  // refused.
  const struct {
    const char* what;
    std::string text;
    SidecarStatus status;
  } cases[] = {
      {"not JSON", "{\"format\": \"vexa-measurements\", ", SidecarStatus::Damaged},
      {"binary", std::string("\x00\xFF\xFE", 3), SidecarStatus::Damaged},
      {"another format", R"({"format": "other", "version": 1, "measurements": []})",
       SidecarStatus::Damaged},
      {"no version", R"({"format": "vexa-measurements", "measurements": []})",
       SidecarStatus::Damaged},
      {"later version", R"({"format": "vexa-measurements", "version": 2, "measurements": []})",
       SidecarStatus::NewerVersion},
      {"unknown kind",
       R"({"format": "vexa-measurements", "version": 1,
           "measurements": [{"kind": "spiral", "points": [[1, 1]]}]})",
       SidecarStatus::Damaged},
      {"a point that is no pair",
       R"({"format": "vexa-measurements", "version": 1,
           "measurements": [{"kind": "line", "points": [[1, 1], [2]]}]})",
       SidecarStatus::Damaged},
      {"a line with three points",
       R"({"format": "vexa-measurements", "version": 1,
           "measurements": [{"kind": "line", "points": [[1, 1], [2, 2], [3, 3]]}]})",
       SidecarStatus::Damaged},
      {"a number as text",
       R"({"format": "vexa-measurements", "version": 1,
           "measurements": [{"kind": "line", "points": [["1", 1], [2, 2]]}]})",
       SidecarStatus::Damaged},
  };
  // Every case must come out with its status, a non-empty detail and no measurements, so nothing
  // partly read reaches the caller; a later version is told apart from damage.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarResult read = ParseSidecar(c.text);
    EXPECT_EQ(read.status, c.status);
    EXPECT_FALSE(read.detail.empty());
    EXPECT_TRUE(read.content.measurements.empty());
  }
}

TEST(MeasurementSidecar, UnwritablePlaceIsReportedAndTheOldFileStays) {
  test::TempFolder folder;
  folder.WriteFile("file", "x");
  // The path runs through a regular file used as a folder, so the write cannot succeed.
  const SidecarResult result = WriteSidecar(folder / "file/a.measurements.json", Sample());
  EXPECT_EQ(result.status, SidecarStatus::WriteFailed);
  EXPECT_FALSE(result.detail.empty());
  // The file in the way keeps its content.
  EXPECT_EQ(folder.ReadFile("file"), "x");
}

} // namespace
} // namespace vexa

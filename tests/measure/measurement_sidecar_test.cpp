/*
 * Checks the JSON sidecar that holds a picture's measurements. SidecarPathOf appends
 * ".measurements.json" to the picture's path. WriteSidecar and ReadSidecar work with files, while
 * SidecarText and ParseSidecar work with text, and each reports a SidecarStatus plus a detail
 * message on failure. The picture's id and byte digest decide whether a sidecar belongs to a
 * picture. Reading refuses values out of range, counts over the kSidecarMax limits and files over
 * kSidecarMaxBytes. MoveSidecarAside renames a sidecar to a name no existing file uses.
 */
#include "measure/MeasurementSidecar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace vexa {
namespace {

using K = MeasurementKind;

// The second y of the line is 3/7, a fraction with no exact decimal form, so an exact round trip
// shows doubles are written in full. The label carries µ and quotes to exercise escaping, and
// std::nullopt leaves the picture with no set scale.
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
           {K::Text, {{3, 3}}, "Zellwand \u00B5 \"quoted\""}},
          std::nullopt};
}

TEST(MeasurementSidecar, EveryKindComesBackExactly) {
  test::TempFolder folder;
  const std::string path = SidecarPathOf(folder / "123.bmp");
  EXPECT_EQ(path, folder / "123.bmp.measurements.json");
  const SidecarResult written = WriteSidecar(path, Sample());
  ASSERT_EQ(written.status, SidecarStatus::Written) << written.detail;
  const SidecarResult read = ReadSidecar(path);
  ASSERT_EQ(read.status, SidecarStatus::Read) << read.detail;
  // The whole content is compared, so every coordinate must come back bit for bit.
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
  // PictureDigest turns bytes into 16 lowercase hex digits.
  EXPECT_EQ(PictureDigest(""), "cbf29ce484222325"); // FNV-1a's offset basis
  EXPECT_EQ(PictureDigest("a"), "af63dc4c8601ec8c");
  const SidecarContent content = ParseSidecar(SidecarText(Sample())).content;
  EXPECT_TRUE(SidecarBelongsTo(content, 0xFF00000Fu, PictureDigest("the device's bytes")));
  EXPECT_FALSE(SidecarBelongsTo(content, 0xFF00000Fu, PictureDigest("another picture")));
  EXPECT_FALSE(SidecarBelongsTo(content, 0x0000000Fu, PictureDigest("the device's bytes")));
}

TEST(MeasurementSidecar, MissingSidecarMeansNoMeasurements) {
  test::TempFolder folder;
  // A missing file is its own status, with no measurements and no damage reported.
  const SidecarResult read = ReadSidecar(folder / "none.measurements.json");
  EXPECT_EQ(read.status, SidecarStatus::Missing);
  EXPECT_TRUE(read.content.measurements.empty());
}

TEST(MeasurementSidecar, DamagedOrForeignSidecarsAreReportedNotRead) {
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
  // The parent "file" is a regular file, so no directory can be created under it.
  const SidecarResult result = WriteSidecar(folder / "file/a.measurements.json", Sample());
  EXPECT_EQ(result.status, SidecarStatus::WriteFailed);
  EXPECT_FALSE(result.detail.empty());
  // The failed write must leave the existing file's bytes untouched.
  EXPECT_EQ(folder.ReadFile("file"), "x");
}

TEST(MeasurementSidecar, AFailedWriteNamesTheFile) {
  test::TempFolder folder;
  folder.WriteFile("file", "x");
  const std::string path = folder / "file/a.measurements.json";
  const SidecarResult result = WriteSidecar(path, Sample());
  ASSERT_EQ(result.status, SidecarStatus::WriteFailed);
  // The detail must quote the full path that could not be written.
  EXPECT_NE(result.detail.find(path), std::string::npos) << result.detail;
}

// Each measurement keeps the scale it was made with and its source; the picture the scale the
// user set for it.
TEST(MeasurementSidecar, ScalesComeBackWithTheirSources) {
  SidecarContent content = Sample();
  // All four sources are covered. The value 1/3 checks that a scale with no exact decimal form
  // survives the round trip, and setMicrometresPerPixel is the picture's own set scale.
  content.measurements[0].scale = {ScaleSource::Nominal, 6.648648648648649};
  content.measurements[1].scale = {ScaleSource::Calibrated, 2.5};
  content.measurements[2].scale = {ScaleSource::File, 0.5};
  content.measurements[3].scale = {ScaleSource::Set, 1.0 / 3.0};
  content.setMicrometresPerPixel = 1.0 / 3.0;
  const std::string text = SidecarText(content);
  EXPECT_NE(text.find("\"source\": \"calibrated\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"um_per_pixel\": 2.5"), std::string::npos) << text;
  const SidecarResult read = ParseSidecar(text);
  ASSERT_EQ(read.status, SidecarStatus::Read) << read.detail;
  EXPECT_EQ(read.content, content);
}

// A sidecar written before scales were kept reads as before: its measurements have no scale of
// their own and the picture none set.
TEST(MeasurementSidecar, SidecarsWithoutScalesReadAsBefore) {
  // The text has no "scale" keys at all, so each measurement's scale is unknown and the optional
  // set scale stays empty.
  const SidecarResult read = ParseSidecar(R"({"format": "vexa-measurements", "version": 1,
      "picture": {"width": 320, "height": 240, "id": 5, "digest": "cbf29ce484222325"},
      "measurements": [{"kind": "line", "points": [[10.5, 20.5], [110.5, 20.5]]}]})");
  ASSERT_EQ(read.status, SidecarStatus::Read) << read.detail;
  ASSERT_EQ(read.content.measurements.size(), 1u);
  EXPECT_FALSE(read.content.measurements[0].scale.Known());
  EXPECT_FALSE(read.content.setMicrometresPerPixel);
}

// Builds a minimal version 1 document. The default picture "{}" reads successfully, as the cases
// that expect reads show.
std::string WithMeasurements(const std::string& measurements, const std::string& picture = "{}") {
  return R"({"format": "vexa-measurements", "version": 1, "picture": )" + picture +
         R"(, "measurements": [)" + measurements + "]}";
}

std::string Repeated(const std::string& item, int times) {
  std::string list;
  // Items are joined with commas, so Repeated("a", 3) gives "a,a,a" and zero times gives "".
  for (int i = 0; i < times; ++i) list += (i ? "," : "") + item;
  return list;
}

std::string CountOf(int points) {
  // A count whose points are all the same pair, repeated as many times as asked.
  return R"({"kind": "count", "points": [)" + Repeated("[1.5, 2.5]", points) + "]}";
}

std::string LabelOf(int characters) {
  // A text label of exactly that many 'w' characters.
  return R"({"kind": "text", "points": [[1, 1]], "text": ")" + std::string(characters, 'w') +
         "\"}";
}

std::string LineWithScale(const std::string& scale) {
  return R"({"kind": "line", "points": [[1, 1], [2, 2]], "scale": )" + scale + "}";
}

const char kLine[] = R"({"kind": "line", "points": [[1, 1], [2, 2]]})";

// Values no picture can have, and more than a sidecar may hold, are refused on reading with
// what is wrong; the limits themselves read.
TEST(MeasurementSidecar, ValuesOutOfRangeAndExcessAreRefused) {
  // Each limit reads at its value and fails one past it. Coordinates of magnitude 1e6 read, but
  // -1e7 does not. Two counts of half the point limit each read alone, but with the line's two
  // points they exceed the total. Scales of 0 or 1e300, an unknown source, a negative picture
  // scale and a width of a billion are all refused.
  const struct {
    const char* what;
    std::string text;
    bool reads;
  } cases[] = {
      {"a coordinate of 1e300",
       WithMeasurements(R"({"kind": "line", "points": [[1e300, 1], [2, 2]]})"), false},
      {"a coordinate of -1e7",
       WithMeasurements(R"({"kind": "line", "points": [[1, -1e7], [2, 2]]})"), false},
      {"coordinates of a million",
       WithMeasurements(R"({"kind": "line", "points": [[1e6, -1e6], [2, 2]]})"), true},
      {"a label too long", WithMeasurements(LabelOf(kSidecarMaxLabelCharacters + 1)), false},
      {"the longest label", WithMeasurements(LabelOf(kSidecarMaxLabelCharacters)), true},
      {"a count of too many points", WithMeasurements(CountOf(kSidecarMaxPoints + 1)), false},
      {"too many points in all",
       WithMeasurements(CountOf(kSidecarMaxPoints / 2) + "," + CountOf(kSidecarMaxPoints / 2) +
                        "," + kLine),
       false},
      {"the most points", WithMeasurements(CountOf(kSidecarMaxPoints)), true},
      {"too many measurements", WithMeasurements(Repeated(kLine, kSidecarMaxMeasurements + 1)),
       false},
      {"the most measurements", WithMeasurements(Repeated(kLine, kSidecarMaxMeasurements)), true},
      {"a scale of 0",
       WithMeasurements(LineWithScale(R"({"um_per_pixel": 0, "source": "nominal"})")),
       false},
      {"a scale of 1e300",
       WithMeasurements(LineWithScale(R"({"um_per_pixel": 1e300, "source": "nominal"})")),
       false},
      {"a scale of no known source",
       WithMeasurements(LineWithScale(R"({"um_per_pixel": 2, "source": "guessed"})")),
       false},
      {"a picture scale of -2", WithMeasurements(kLine, R"({"scale": {"um_per_pixel": -2}})"),
       false},
      {"a picture width of a billion", WithMeasurements(kLine, R"({"width": 1000000000})"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarResult read = ParseSidecar(c.text);
    // A document that reads has an empty detail, and one that is refused must say why.
    EXPECT_EQ(read.status, c.reads ? SidecarStatus::Read : SidecarStatus::Damaged) << read.detail;
    EXPECT_EQ(read.detail.empty(), c.reads) << read.detail;
  }
}

// A file larger than a sidecar may be is not read at all.
TEST(MeasurementSidecar, AFileTooLargeIsRefusedUnread) {
  test::TempFolder folder;
  const std::string valid = WithMeasurements(kLine);
  const std::string path = folder / "a.measurements.json";
  // The padding makes the file one byte over kSidecarMaxBytes, so it is refused by size before
  // parsing. The detail names the 4 MB limit.
  folder.WriteFile("a.measurements.json",
                   valid + std::string(kSidecarMaxBytes - valid.size() + 1, ' '));
  const SidecarResult read = ReadSidecar(path);
  EXPECT_EQ(read.status, SidecarStatus::Damaged);
  EXPECT_NE(read.detail.find("larger than 4 MB"), std::string::npos) << read.detail;
  // At exactly kSidecarMaxBytes the file reads, because JSON allows trailing spaces.
  folder.WriteFile("a.measurements.json",
                   valid + std::string(kSidecarMaxBytes - valid.size(), ' '));
  EXPECT_EQ(ReadSidecar(path).status, SidecarStatus::Read);
}

// Moved aside, a sidecar takes a name that no file has; none is replaced.
TEST(MeasurementSidecar, MovedAsideUnderAFreeName) {
  test::TempFolder folder;
  const std::string path = folder / "p.png.measurements.json";
  folder.WriteFile("p.png.measurements.json", "first");
  // The first move renames to ".unread" and returns the new path. Once that name is taken, the
  // next move uses ".unread-2", and both files keep their contents.
  EXPECT_EQ(MoveSidecarAside(path), path + ".unread");
  folder.WriteFile("p.png.measurements.json", "second");
  EXPECT_EQ(MoveSidecarAside(path), path + ".unread-2");
  EXPECT_EQ(folder.ReadFile("p.png.measurements.json.unread"), "first");
  EXPECT_EQ(folder.ReadFile("p.png.measurements.json.unread-2"), "second");
  EXPECT_FALSE(std::filesystem::exists(path));
  // With no file at the path, MoveSidecarAside returns a value that converts to false.
  EXPECT_FALSE(MoveSidecarAside(path)); // nothing to move
}

} // namespace
} // namespace vexa

// List row texts of table entries, removing a picture, and which listed picture a downloaded
// block fills.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "pictures/PictureRows.h"

namespace vexa {

// Google Test finds PrintTo by argument-dependent lookup, so it sits in vexa beside PictureRow.
// Failing rows then print as {name, size, zoom}.
void PrintTo(const PictureRow& row, std::ostream* out) {
  *out << '{' << row.name << ", " << row.size << ", " << row.zoom << '}';
}

namespace {

struct RowCase {
  uint32_t number;
  uint8_t zoomCode;
  uint32_t size;
  PictureRow expected;
};

TEST(PictureRowsTest, RowTextsShowNumberSizeAndMagnification) {
  // Names are the number padded to eight digits plus .jpg. Sizes pad to eight digits, but longer
  // sizes such as 123456789 and 4294967295 print in full. Zoom shows the magnification, or "-"
  // when it is 0, as for 0x10 and 0x40.
  const std::vector<RowCase> cases = {
      {0, 0x2F, 1234, {"00000000.jpg", "00001234", "108"}},
      {16777215, 0xF3, 123456789, {"16777215.jpg", "123456789", "255"}},
      {123, 0x10, 0, {"00000123.jpg", "00000000", "-"}},
      {12345678, 0x00, 99999999, {"12345678.jpg", "99999999", "7"}},
      {9, 0x35, 5, {"00000009.jpg", "00000005", "48"}},
      {10, 0x40, 5, {"00000010.jpg", "00000005", "-"}},
      {7, 0x2F, 0xFFFFFFFFu, {"00000007.jpg", "4294967295", "108"}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(RowTexts({MakePictureId(c.number, c.zoomCode), c.size}), c.expected);
  }
}

TEST(PictureRowsTest, ZoomCodeNeverShowsInTheName) {
  // The same number under two zoom codes gives the same name but different zoom texts.
  const PictureRow a = RowTexts({MakePictureId(42, 0x00), 1});
  const PictureRow b = RowTexts({MakePictureId(42, 0xF3), 1});
  EXPECT_EQ(a.name, "00000042.jpg");
  EXPECT_EQ(b.name, a.name);
  EXPECT_NE(b.zoom, a.zoom);
}

// Sizes are 1000 + index, so a size shows a row's original position.
void Fill(PictureTable& table, const std::vector<uint32_t>& ids) {
  std::vector<PictureEntry> entries;
  for (size_t i = 0; i < ids.size(); ++i)
    entries.push_back({ids[i], 1000 + static_cast<uint32_t>(i)});
  table.Replace(entries);
}

std::vector<uint32_t> IdsOf(const PictureTable& table) {
  std::vector<uint32_t> ids;
  for (const PictureEntry& entry : table.Entries()) ids.push_back(entry.pictureId);
  return ids;
}

struct RemoveCase {
  const char* what;
  uint32_t pictureId;
  std::vector<uint32_t> expected;
};

// The rows after the removed picture keep their pictures and sizes, whatever the table's length.
TEST(PictureRowsTest, RemoveTakesOutThePictureAndTheLaterRowsMoveUp) {
  std::vector<uint32_t> thousands;
  for (uint32_t i = 0; i < 3000; ++i) thousands.push_back(100 + i);
  // Remove matches the whole id. Number 11 under zoom code 0x20 therefore leaves the row with id
  // 11 listed, and Remove returns true only when a row goes.
  const std::vector<RemoveCase> cases = {
      {"first of 3", 10, {11, 12}},
      {"middle of 3", 11, {10, 12}},
      {"last of 3", 12, {10, 11}},
      {"a picture not listed", 13, {10, 11, 12}},
      {"no picture", 0, {10, 11, 12}},
      {"the number under another zoom code", MakePictureId(11, 0x20), {10, 11, 12}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    PictureTable table;
    Fill(table, {10, 11, 12});
    EXPECT_EQ(table.Remove(c.pictureId), c.expected.size() < 3);
    EXPECT_EQ(IdsOf(table), c.expected);
    EXPECT_EQ(table.Count(), static_cast<int>(c.expected.size()));
  }
  PictureTable large;
  Fill(large, thousands);
  // 164 sits at index 64. Afterwards index 64 holds 165 with its own size 1065, and the last row
  // keeps 3999.
  ASSERT_TRUE(large.Remove(164));
  const std::vector<PictureEntry> entries = large.Entries();
  ASSERT_EQ(entries.size(), 2999u);
  EXPECT_EQ(entries[64], (PictureEntry{165, 1065}));
  EXPECT_EQ(entries[2998], (PictureEntry{3099, 3999}));
  EXPECT_FALSE(large.Lists(164));
}

// Block i of a download carries the byte i.
void Download(PictureTable& table, const std::vector<uint32_t>& blockIds) {
  for (size_t i = 0; i < blockIds.size(); ++i)
    table.Fill(blockIds[i], std::vector<uint8_t>{static_cast<uint8_t>(i)});
}

// For each listed picture, the block whose bytes it holds; -1 for none.
std::vector<int> BlockOfRows(const PictureTable& table) {
  std::vector<int> blocks;
  // The first byte of a block is its index in the download.
  for (const ListedPicture& picture : table.Pictures())
    blocks.push_back(picture.jpeg ? (*picture.jpeg)[0] : -1);
  return blocks;
}

struct FillCase {
  const char* what;
  std::vector<uint32_t> blocks;
  std::vector<int> blockOfRow;
};

TEST(PictureRowsTest, ABlockFillsTheListedPictureOfItsNumber) {
  // Rows: numbers 5, 6, 7, the middle one with another zoom code in its block key.
  const uint32_t six = MakePictureId(6, 0x21);
  // Blocks match rows by number alone, whatever their zoom codes. An unlisted block 8 is skipped,
  // so row 7 gets block 3. A second block for an already filled number is ignored.
  const std::vector<FillCase> cases = {
      {"all arrived", {MakePictureId(5, 0x20), six, 7}, {0, 1, 2}},
      {"key with another zoom code", {5, MakePictureId(6, 0x33), 7}, {0, 1, 2}},
      {"middle timed out: the later row keeps its own", {5, 7}, {0, -1, 1}},
      {"first timed out", {six, 7}, {-1, 0, 1}},
      {"nothing downloaded", {}, {-1, -1, -1}},
      {"a block the list does not have", {5, six, 8, 7}, {0, 1, 3}},
      {"number twice: the first block stays", {7, six, 7}, {-1, 1, 0}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    PictureTable table;
    Fill(table, {MakePictureId(5, 0x20), six, 7});
    Download(table, c.blocks);
    EXPECT_EQ(BlockOfRows(table), c.blockOfRow);
    EXPECT_EQ(table.Find(six)->jpeg != nullptr, c.blockOfRow[1] >= 0);
  }
  PictureTable table;
  Fill(table, {5, 7});
  // Fill returns whether the number is listed. DownloadedIds reports the row's id, 7, not the
  // block's key.
  EXPECT_TRUE(table.Fill(MakePictureId(7, 0x10), {1}));
  EXPECT_FALSE(table.Fill(6, {2}));
  EXPECT_EQ(table.DownloadedIds(), std::vector<uint32_t>{7});
}

// A list that comes again keeps the bytes of the pictures it lists again; a download begins
// without any.
TEST(PictureRowsTest, AListAgainKeepsTheBytesOfItsPicturesAndADownloadForgetsThem) {
  PictureTable table;
  Fill(table, {5, 6, 7});
  Download(table, {5, 7});
  // The new list keeps bytes by number, even under a new zoom code: 7 keeps block 1 and 5 keeps
  // block 0. Row 6 is gone and row 8 is empty. DownloadedIds follows row order and the new ids.
  Fill(table, {MakePictureId(7, 0x20), 8, 5});
  EXPECT_EQ(BlockOfRows(table), (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(table.DownloadedIds(), (std::vector<uint32_t>{MakePictureId(7, 0x20), 5}));
  EXPECT_EQ(table.Downloaded().size(), 2u);
  // ForgetDownloads drops every row's bytes but keeps the rows.
  table.ForgetDownloads();
  EXPECT_EQ(BlockOfRows(table), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(table.Count(), 3);
}

} // namespace
} // namespace vexa

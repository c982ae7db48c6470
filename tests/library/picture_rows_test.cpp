// List row texts of table entries, removing an entry, and which downloaded node holds a row.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "library/PictureRows.h"

namespace vexa {

// gtest finds this PrintTo by argument-dependent lookup, so it must sit in namespace vexa beside
// PictureRow. Failed comparisons then print the three texts instead of raw bytes.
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
  // The name is the number padded to eight digits plus ".jpg". The size is padded to eight digits,
  // but wider values print in full, as 123456789 and 4294967295 do. The codes 0x10 and 0x40 are
  // expected to show "-" as their zoom text instead of a number.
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
    // The number alone marks which case failed, because every case has a different one.
    SCOPED_TRACE(c.number);
    EXPECT_EQ(RowTexts({MakePictureId(c.number, c.zoomCode), c.size}), c.expected);
  }
}

TEST(PictureRowsTest, ZoomCodeNeverShowsInTheName) {
  const PictureRow a = RowTexts({MakePictureId(42, 0x00), 1});
  // The same number with another zoom code must give the same name but a different zoom text.
  const PictureRow b = RowTexts({MakePictureId(42, 0xF3), 1});
  EXPECT_EQ(a.name, "00000042.jpg");
  EXPECT_EQ(b.name, a.name);
  EXPECT_NE(b.zoom, a.zoom);
}

// Sizes are 1000 plus the entry's position, so after a removal each entry's size still shows where
// it started.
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
  int row;
  std::vector<uint32_t> expected;
};

// The rows after the removed one keep their pictures and sizes, whatever the table's length.
TEST(PictureRowsTest, RemoveRowMovesTheLaterRowsUp) {
  std::vector<uint32_t> thousands;
  for (uint32_t i = 0; i < 3000; ++i) thousands.push_back(100 + i);
  const std::vector<RemoveCase> cases = {
      {"row 0 of 3", 0, {11, 12}},
      {"middle row of 3", 1, {10, 12}},
      {"last row of 3", 2, {10, 11}},
      {"row past the table", 3, {10, 11, 12}},
      {"row before the table", -1, {10, 11, 12}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    PictureTable table;
    Fill(table, {10, 11, 12});
    EXPECT_EQ(table.RemoveRow(c.row), c.row >= 0 && c.row < 3);
    EXPECT_EQ(IdsOf(table), c.expected);
    EXPECT_EQ(table.Count(), static_cast<int>(c.expected.size()));
  }
  // The ids are 100+i and the sizes 1000+i. Removing row 64 (id 164) moves id 165 with size 1065
  // into row 64. The old last row, id 3099 with size 3999, ends at row 2998, and row 2999 no
  // longer exists.
  PictureTable large;
  Fill(large, thousands);
  ASSERT_TRUE(large.RemoveRow(64));
  EXPECT_EQ(large.Count(), 2999);
  EXPECT_EQ(large.EntryAt(64), (PictureEntry{165, 1065}));
  EXPECT_EQ(large.EntryAt(2998), (PictureEntry{3099, 3999}));
  EXPECT_EQ(large.EntryAt(2999), std::nullopt);
}

// Each key becomes one node of a single byte, and nodes take the order of the keys.
void Download(ImageBuffer& buffer, const std::vector<uint32_t>& keys) {
  const uint8_t byte = 0xFF;
  for (uint32_t key : keys) buffer.Append(key, &byte, 1);
}

struct PairCase {
  const char* what;
  std::vector<uint32_t> downloaded;
  int row;
  // The index of the node expected to hold the row's picture, or -1 when no node does.
  int expected;
};

TEST(PictureRowsTest, NodeOfRowFindsTheNodeHoldingTheRowsPicture) {
  // Rows: numbers 5, 6, 7, the middle one with another zoom code in its block key.
  PictureTable table;
  Fill(table, {MakePictureId(5, 0x20), MakePictureId(6, 0x21), 7});
  const uint32_t six = MakePictureId(6, 0x21);
  // Matching ignores the zoom code, so row 1 is found from a key with code 0x33. When a node is
  // missing, the later rows map to nodes one index lower. When a number appears twice, the node at
  // the row's own index is chosen.
  const std::vector<PairCase> cases = {
      {"all arrived", {MakePictureId(5, 0x20), six, 7}, 1, 1},
      {"all arrived, last row", {MakePictureId(5, 0x20), six, 7}, 2, 2},
      {"key with another zoom code", {5, MakePictureId(6, 0x33), 7}, 1, 1},
      {"middle timed out: later row shifted", {5, 7}, 2, 1},
      {"middle timed out: its row has none", {5, 7}, 1, -1},
      {"middle timed out: first row unchanged", {5, 7}, 0, 0},
      {"first timed out", {six, 7}, 0, -1},
      {"nothing downloaded", {}, 0, -1},
      {"row before the table", {5, six, 7}, -1, -1},
      {"row after the table", {5, six, 7, 8}, 3, -1},
      {"number twice: own index first", {7, six, 7}, 2, 2},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh buffer so nodes from earlier cases cannot match.
    ImageBuffer downloaded;
    Download(downloaded, c.downloaded);
    EXPECT_EQ(NodeOfRow(table, downloaded, c.row), c.expected);
  }
}

} // namespace
} // namespace vexa

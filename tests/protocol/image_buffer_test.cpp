/*
 * Checks ImageBuffer, a keyed list of byte blocks kept in arrival order. Append copies the bytes.
 * An index below zero means the head, while one at or past the end gives key 0 and no bytes, and
 * RemoveAt then removes nothing. Blocks come back as shared pointers that outlive their node, and
 * one thread may append while another reads and removes the head.
 */
#include "protocol/ImageBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vexa {
namespace {

std::string Text(const SharedBytes& bytes) {
  if (!bytes) return "<none>";
  return std::string(bytes->begin(), bytes->end());
}

void Add(ImageBuffer& list, uint32_t key, const std::string& bytes) {
  list.Append(key, reinterpret_cast<const uint8_t*>(bytes.data()),
              static_cast<uint32_t>(bytes.size()));
}

// Keys and bytes of every node, head first.
std::vector<std::string> Contents(const ImageBuffer& list) {
  std::vector<std::string> nodes;
  for (int i = 0; i < static_cast<int>(list.Count()); ++i)
    nodes.push_back(std::to_string(list.KeyAt(i)) + ":" + Text(list.BytesAt(i)));
  return nodes;
}

class ImageBufferTest : public ::testing::Test {
protected:
  void SetUp() override {
    Add(list, 10, "ab");
    Add(list, 20, "");
    Add(list, 30, "xyz");
  }
  ImageBuffer list;
};

TEST_F(ImageBufferTest, AppendKeepsArrivalOrderAndCopiesTheBytes) {
  std::string source = "live";
  Add(list, 40, source);
  source[0] = 'X';
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"10:ab", "20:", "30:xyz", "40:live"}));
  EXPECT_EQ(list.Count(), 4u);
}

TEST_F(ImageBufferTest, LookupByIndex) {
  struct Case {
    int index;
    uint32_t key;
    std::string data;
  };
  const Case cases[] = {
      {-5, 10, "ab"}, {0, 10, "ab"},    {1, 20, ""},
      {2, 30, "xyz"}, {3, 0, "<none>"}, {99, 0, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(list.KeyAt(c.index), c.key);
    EXPECT_EQ(Text(list.BytesAt(c.index)), c.data);
  }
}

TEST_F(ImageBufferTest, RemoveAtUnlinksOneNodeOrNothing) {
  struct Case {
    int index;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {-1, {"20:", "30:xyz"}}, {0, {"20:", "30:xyz"}},          {1, {"10:ab", "30:xyz"}},
      {2, {"10:ab", "20:"}},   {3, {"10:ab", "20:", "30:xyz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ImageBuffer fresh;
    Add(fresh, 10, "ab");
    Add(fresh, 20, "");
    Add(fresh, 30, "xyz");
    fresh.RemoveAt(c.index);
    EXPECT_EQ(Contents(fresh), c.left);
  }
}

TEST_F(ImageBufferTest, RemovingFromEmptyAndClearingLeaveAUsableList) {
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.KeyAt(0), 0u);
  EXPECT_EQ(list.BytesAt(0), nullptr);
  list.RemoveAt(0);
  EXPECT_EQ(list.Count(), 0u);
  Add(list, 7, "n");
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"7:n"}));
  // Removing the only node leaves the list usable: the next append becomes its only node.
  list.RemoveAt(0);
  Add(list, 8, "m");
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"8:m"}));
}

TEST_F(ImageBufferTest, BytesAtAreSharedAndOutliveTheNode) {
  const SharedBytes bytes = list.BytesAt(2);
  EXPECT_EQ(list.BytesAt(2), bytes);
  list.Clear();
  EXPECT_EQ(Text(bytes), "xyz");
}

TEST(ImageBufferConcurrencyTest, AppendsFromOneThreadWhileAnotherRemovesLoseNothing) {
  ImageBuffer list;
  constexpr int kBlocks = 2000;
  std::thread producer([&] {
    for (int i = 1; i <= kBlocks; ++i) Add(list, static_cast<uint32_t>(i), "block");
  });
  int taken = 0;
  uint32_t expected = 1;
  // The consumer takes only the head, so keys must come out 1, 2 and on up to 2000 in the
  // producer's order, with none lost.
  while (taken < kBlocks) {
    if (list.Count() == 0) {
      std::this_thread::yield();
      continue;
    }
    EXPECT_EQ(list.KeyAt(0), expected++);
    EXPECT_EQ(Text(list.BytesAt(0)), "block");
    list.RemoveAt(0);
    ++taken;
  }
  producer.join();
  EXPECT_EQ(list.Count(), 0u);
}

} // namespace
} // namespace vexa

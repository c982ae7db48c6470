/*
 * Tests ReceiveBuffer, a ring of kStorage bytes that holds at most kCapacity of them. Each test
 * moves the read and write indices to a chosen position, then checks that appends, reads, peeks,
 * skips and clears keep the bytes, their order and the indices. Each test gets a fresh ring from
 * the fixture. StartAt has to run before the bytes under test are appended. Requests that do not
 * fit are expected to be refused whole, leaving both the ring and the caller's buffer untouched.
 */
#include "serial/ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace vexa {
namespace {

constexpr uint32_t kStorage = ReceiveBuffer::kStorage;
constexpr uint32_t kCapacity = ReceiveBuffer::kCapacity;

// Bytes step by seven from the seed. The i / 251 term makes the sequence differ from itself 256
// bytes later, so a block copied to the wrong offset cannot compare equal by chance.
std::vector<uint8_t> Pattern(uint32_t n, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(n);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

class ReceiveBufferTest : public ::testing::Test {
protected:
  // Moves both indices to position, leaving the ring empty.
  void StartAt(uint32_t position) {
    // Works only for positions up to kCapacity, because Append refuses a larger filler. Every
    // caller stays within that, so both indices end equal to position.
    std::vector<uint8_t> filler(position);
    ASSERT_EQ(ring.Append(filler.data(), position), position);
    ASSERT_EQ(ring.Read(filler.data(), position), position);
  }

  std::vector<uint8_t> ReadAll() {
    // Count is taken first, so the vector and the read ask for the same number and the read cannot
    // be refused.
    std::vector<uint8_t> out(ring.Count());
    EXPECT_EQ(ring.Read(out.data(), ring.Count()), out.size());
    return out;
  }

  // owner must stay declared before ring: members initialise in declaration order, and ring binds
  // to the object owner points to.
  std::unique_ptr<ReceiveBuffer> owner = std::make_unique<ReceiveBuffer>();
  ReceiveBuffer& ring = *owner;
};

TEST_F(ReceiveBufferTest, StartsEmpty) {
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_EQ(ring.WriteIndex(), 0u);
  EXPECT_EQ(ring.ReadIndex(), 0u);
  uint8_t byte;
  EXPECT_EQ(ring.Read(&byte, 1), 0u);
  EXPECT_EQ(ring.Peek(&byte, 1), 0u);
}

TEST_F(ReceiveBufferTest, HoldsOneLessThanItsStorage) {
  auto full = Pattern(kCapacity);
  EXPECT_EQ(ring.Append(full.data(), kCapacity), kCapacity);
  EXPECT_EQ(ring.Count(), kCapacity);

  uint8_t extra = 0xEE;
  // A full ring stops one short of its storage, so its write index (kCapacity) never comes round
  // to the read index (0).
  EXPECT_EQ(ring.Append(&extra, 1), 0u);
  EXPECT_EQ(ring.Count(), kCapacity);
  EXPECT_EQ(ring.WriteIndex(), kCapacity);
  EXPECT_EQ(ReadAll(), full);
}

TEST_F(ReceiveBufferTest, RefusedAppendStoresNothing) {
  auto held = Pattern(kCapacity - 3);
  ASSERT_EQ(ring.Append(held.data(), kCapacity - 3), kCapacity - 3);
  auto offered = Pattern(4, 99);
  // Four bytes are offered against three free slots. Nothing is stored, not even the three that
  // would fit.
  EXPECT_EQ(ring.Append(offered.data(), 4), 0u);
  EXPECT_EQ(ring.Count(), kCapacity - 3);
  EXPECT_EQ(ring.WriteIndex(), kCapacity - 3);
  EXPECT_EQ(ReadAll(), held);
}

struct PlacedAppend {
  uint32_t start;           // both indices before the append
  uint32_t n;               // bytes appended
  uint32_t writeIndexAfter; // also the read index once all is read back
};

// Lets gtest name a failing parameter by its byte count and start instead of dumping raw bytes.
void PrintTo(const PlacedAppend& c, std::ostream* out) { *out << c.n << " bytes at " << c.start; }

class ReceiveBufferPlacement : public ReceiveBufferTest,
                               public ::testing::WithParamInterface<PlacedAppend> {};

// Appends and reads at every kind of position keep the bytes and their order, whether the copy
// is in one piece, ends exactly at the end of storage, or is split across it.
TEST_P(ReceiveBufferPlacement, KeepsBytesAndOrder) {
  const auto& c = GetParam();
  StartAt(c.start);
  // Seeding with the start gives each case different bytes.
  auto sent = Pattern(c.n, static_cast<uint8_t>(c.start));
  ASSERT_EQ(ring.Append(sent.data(), c.n), c.n);
  EXPECT_EQ(ring.WriteIndex(), c.writeIndexAfter);
  EXPECT_EQ(ring.ReadIndex(), c.start % kStorage);
  EXPECT_EQ(ring.Count(), c.n);

  std::vector<uint8_t> peeked(c.n), read(c.n);
  EXPECT_EQ(ring.Peek(peeked.data(), c.n), c.n);
  EXPECT_EQ(ring.Count(), c.n);
  // The last few bytes, peeked behind the others, wherever the ring splits them.
  const uint32_t tail = std::min<uint32_t>(c.n, 12);
  std::vector<uint8_t> behind(tail);
  // The offset skips all but the last tail held bytes. Count staying at c.n above shows that peeks
  // consume nothing.
  EXPECT_EQ(ring.Peek(behind.data(), tail, c.n - tail), tail);
  EXPECT_EQ(behind, std::vector<uint8_t>(sent.end() - tail, sent.end()));
  EXPECT_EQ(ring.Peek(behind.data(), 1, c.n), 0u) << "nothing is held behind the last byte";
  EXPECT_EQ(ring.Read(read.data(), c.n), c.n);
  EXPECT_EQ(peeked, sent);
  EXPECT_EQ(read, sent);
  EXPECT_EQ(ring.ReadIndex(), c.writeIndexAfter);
  EXPECT_EQ(ring.Count(), 0u);
}

// Expected write indices are (start + n) modulo kStorage. For example, 131000 + 200 = 131200 wraps
// to 128. The case {100, kStorage - 100} wraps to exactly 0, and {kCapacity, kCapacity} ends at 2
// × kStorage − 2, which wraps to kCapacity − 1.
INSTANTIATE_TEST_SUITE_P(
    Positions, ReceiveBufferPlacement,
    ::testing::Values(PlacedAppend{0, 10, 10},
                      PlacedAppend{100, kStorage - 100, 0},              // ends exactly at the end
                      PlacedAppend{kStorage - 1, 1, 0},                  // last byte of storage
                      PlacedAppend{131000, 200, 128},                    // split copy
                      PlacedAppend{kStorage - 1, 2, 1},                  // split after one byte
                      PlacedAppend{kCapacity, kCapacity, kCapacity - 1}, // largest split
                      PlacedAppend{5000, kCapacity, 4999}));

TEST_F(ReceiveBufferTest, ReadSplitAcrossTheEndKeepsOrder) {
  // Six slots remain before the end. The first four bytes and two of the second append fill them,
  // and the other six go to indices 0 to 5, so the write index reaches 6.
  StartAt(kStorage - 6);
  auto first = Pattern(4, 10), second = Pattern(8, 50);
  ASSERT_EQ(ring.Append(first.data(), 4), 4u);
  ASSERT_EQ(ring.Append(second.data(), 8), 8u);
  EXPECT_EQ(ring.WriteIndex(), 6u);

  std::vector<uint8_t> got(12);
  ASSERT_EQ(ring.Read(got.data(), 12), 12u);
  std::vector<uint8_t> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(got, expected);
}

// ReadAppend adds to what out holds, across the end of the storage, and refuses whole.
TEST_F(ReceiveBufferTest, ReadAppendAddsTheBytesAcrossTheEnd) {
  StartAt(kStorage - 5);
  const auto bytes = Pattern(12, 30);
  ASSERT_EQ(ring.Append(bytes.data(), 12), 12u);
  std::vector<uint8_t> out{0xEE};
  // Asking for thirteen of the twelve held bytes is refused, and out keeps only its first byte.
  // The ten then read are five from the storage's end and five from its start, leaving the read
  // index at 5 and two bytes held.
  EXPECT_EQ(ring.ReadAppend(out, 13), 0u);
  EXPECT_EQ(out.size(), 1u);
  ASSERT_EQ(ring.ReadAppend(out, 10), 10u);
  std::vector<uint8_t> expected{0xEE};
  expected.insert(expected.end(), bytes.begin(), bytes.begin() + 10);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(ring.ReadIndex(), 5u);
  EXPECT_EQ(ring.Count(), 2u);
}

TEST_F(ReceiveBufferTest, ReadOrPeekOfMoreThanHeldIsRefusedWhole) {
  StartAt(kStorage - 2);
  auto held = Pattern(4);
  ASSERT_EQ(ring.Append(held.data(), 4), 4u);
  std::vector<uint8_t> out(5, 0xAA);
  EXPECT_EQ(ring.Read(out.data(), 5), 0u);
  EXPECT_EQ(ring.Peek(out.data(), 5), 0u);
  // out still holds 0xAA in every slot, so neither the refused read nor the refused peek wrote
  // anything.
  EXPECT_EQ(out, std::vector<uint8_t>(5, 0xAA));
  EXPECT_EQ(ring.Count(), 4u);
  EXPECT_EQ(ring.ReadIndex(), kStorage - 2);
  EXPECT_EQ(ReadAll(), held);
}

struct SkipCase {
  uint32_t start;
  uint32_t held;
  uint32_t skip;
  uint32_t countAfter;
  uint32_t readIndexAfter;
  uint32_t writeIndexAfter;
};

void PrintTo(const SkipCase& c, std::ostream* out) {
  *out << "skip " << c.skip << " of " << c.held << " at " << c.start;
}

class ReceiveBufferSkip : public ReceiveBufferTest,
                          public ::testing::WithParamInterface<SkipCase> {};

TEST_P(ReceiveBufferSkip, DropsFromTheReadEndOrEmptiesAndResets) {
  const auto& c = GetParam();
  StartAt(c.start);
  auto held = Pattern(c.held);
  ASSERT_EQ(ring.Append(held.data(), c.held), c.held);
  ring.Skip(c.skip);
  EXPECT_EQ(ring.Count(), c.countAfter);
  EXPECT_EQ(ring.ReadIndex(), c.readIndexAfter);
  EXPECT_EQ(ring.WriteIndex(), c.writeIndexAfter);
  // The bytes left are the last countAfter of those appended, which shows the skip dropped from
  // the read end.
  std::vector<uint8_t> rest(held.begin() + (c.held - c.countAfter), held.end());
  EXPECT_EQ(ReadAll(), rest);
}

// The second case skips across the end: (kStorage − 2) + 5 wraps to read index 3, and (kStorage −
// 2) + 10 wraps to write index 8. Skipping all, skipping more than all, or skipping zero of
// nothing empties the ring and resets both indices to 0. Skipping 0 of 10 moves nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiveBufferSkip,
                         ::testing::Values(SkipCase{1000, 10, 3, 7, 1003, 1010},
                                           SkipCase{kStorage - 2, 10, 5, 5, 3, 8}, // across the end
                                           SkipCase{1000, 10, 10, 0, 0, 0}, // exactly all: reset
                                           SkipCase{1000, 10, 11, 0, 0, 0}, // more than all: reset
                                           SkipCase{1000, 0, 0, 0, 0, 0},   // nothing held: reset
                                           SkipCase{1000, 10, 0, 10, 1000, 1010}));

TEST_F(ReceiveBufferTest, ClearEmptiesAndResetsIndices) {
  StartAt(700);
  auto held = Pattern(30);
  ASSERT_EQ(ring.Append(held.data(), 30), 30u);
  ring.Clear();
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_EQ(ring.WriteIndex(), 0u);
  EXPECT_EQ(ring.ReadIndex(), 0u);
  uint8_t byte;
  EXPECT_EQ(ring.Read(&byte, 1), 0u);

  // After Clear, a whole kCapacity append fits again and reads back unbroken from index 0.
  auto next = Pattern(kCapacity, 3);
  EXPECT_EQ(ring.Append(next.data(), kCapacity), kCapacity);
  EXPECT_EQ(ReadAll(), next);
}

} // namespace
} // namespace vexa

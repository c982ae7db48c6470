/*
 * Tests the reply parser, which reads device packets out of a shared receive buffer, and the
 * thread that runs it. Rig wires one parser to a buffer, lock, device state, picture table and
 * snapshot buffer, with callbacks that record port writes, memory-full notices, composed live
 * frames, polls and the wake given once a reply is settled. The wait callback counts polls and
 * appends whatever `arrivals` holds for that poll, so bytes can come in while the parser waits.
 * The helpers above Rig build packets byte by byte, and Blocks turns a table or image buffer into
 * key/bytes pairs. Most streams end in kMarker, so a ProbeAck handled with one byte left over
 * shows that the packet before it was consumed to its exact end.
 */
#include "protocol/ReplyParser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "protocol/ReplyParserThread.h"
#include "protocol/ProtocolTiming.h"
#include "tests/support/WaitUntil.h"

namespace vexa {
namespace {

using Bytes = std::vector<uint8_t>;

// `a` is taken by value so the bytes can be appended to the copy and returned, which lets packets
// be built by chaining.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Copies the header that MakeHeader builds into a vector; param defaults to 0.
Bytes Header(PacketCode code, uint16_t param = 0) {
  const PacketHeader h = MakeHeader(code, param);
  return Bytes(h.begin(), h.end());
}

Bytes U32(uint32_t v) {
  const auto b = U32Bytes(v);
  return Bytes(b.begin(), b.end());
}

// Little-endian, low byte first: 0x1234 gives {0x34, 0x12}.
Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// Bytes count up from `first` and wrap through the uint8_t cast, so Filler(3) is {1, 2, 3}.
// Distinct bytes make a read from the wrong offset show up as wrong contents.
Bytes Filler(uint32_t n, uint8_t first = 1) {
  Bytes bytes(n);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

// A PictureList announcing `count` and carrying `present` entries (id 100+i, size 1000+i)
// and `extra` further bytes.
Bytes PictureList(uint16_t count, uint32_t present, uint32_t extra = 0) {
  // Layout: a 2-byte count, then 8-byte id/size entries, then `extra`. PictureList(3, 3) has a
  // 26-byte payload and param 25, so 30 bytes in all.
  Bytes payload = U16(count);
  for (uint32_t i = 0; i < present; ++i) payload = payload + U32(100 + i) + U32(1000 + i);
  payload = payload + Filler(extra);
  // A list's param is one less than its payload length; param 0 therefore frames a single byte.
  return Header(PacketCode::PictureList, static_cast<uint16_t>(payload.size() - 1)) + payload;
}

// A PictureData packet framed by `param`, its header announcing `dataLength`.
Bytes PictureData(uint32_t id, uint32_t dataLength, const Bytes& data, uint16_t param) {
  // The id, the data length and the data follow the header, and nothing checks that they agree
  // with param.
  return Header(PacketCode::PictureData, param) + U32(id) + U32(dataLength) + data;
}

Bytes PictureData(uint32_t id, const Bytes& data) {
  // Well formed: param covers the 4-byte id, the 4-byte length and the data, so 300 data bytes
  // give param 308.
  return PictureData(id, static_cast<uint32_t>(data.size()), data,
                     static_cast<uint16_t>(data.size() + 8));
}

// The four bytes the parser writes to answer a probe. Fed to the parser, the same bytes are read
// as a ProbeAck and set probeAcknowledged.
const Bytes kProbeAck = {0xF8, 0x91, 0x00, 0x00};
// A ProbeAck and one byte behind it: handled only when every byte before it was taken exactly.
const Bytes kMarker = kProbeAck + Bytes{0xEE};

// A key with its bytes; the defaulted == lets whole vectors of results be compared in one EXPECT.
struct Block {
  uint32_t key;
  Bytes data;
  bool operator==(const Block&) const = default;
};

// A null entry in the buffer becomes an empty vector instead of being dereferenced.
std::vector<Block> Blocks(const ImageBuffer& list) {
  std::vector<Block> blocks;
  for (int i = 0; i < static_cast<int>(list.Count()); ++i) {
    const SharedBytes data = list.BytesAt(i);
    blocks.push_back({list.KeyAt(i), data ? *data : Bytes{}});
  }
  return blocks;
}

// The downloaded pictures of the table, in list order.
std::vector<Block> Blocks(const PictureTable& table) {
  std::vector<Block> blocks;
  for (const ListedPicture& picture : table.Downloaded())
    blocks.push_back({picture.entry.pictureId, *picture.jpeg});
  return blocks;
}

// The routing a case expects: one block when routed, none otherwise.
std::vector<Block> OneBlockIf(bool routed, uint32_t key, const Bytes& data) {
  if (!routed) return {};
  return {Block{key, data}};
}

// The parser with everything it touches, recording what it writes, shows and composes.
// Its sleep returns at once; the bytes queued in `arrivals` come in one piece per poll.
struct Rig {
  // Starting from Pending lets a test see the parser settle a reply, and the 16 listed pictures
  // give downloaded blocks with ids 1 to 16 an entry to fill.
  Rig() {
    state.replyState.store(ReplyState::Pending);
    table.Replace(Listed());
  }
  // The callbacks from Links capture `this`, so a copied rig would still record into the original.
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Every callback records into the rig. The writer reports all n bytes as written, and the
  // composer always reports success.
  ParserLinks Links() {
    return ParserLinks{*buffer,
                       lock,
                       state,
                       table,
                       snapshots,
                       [this](const uint8_t* bytes, int32_t n) {
                         written.insert(written.end(), bytes, bytes + n);
                         return n;
                       },
                       [this] { ++memoryFullBoxes; },
                       [this](uint32_t id, const uint8_t* data, uint32_t length) {
                         liveFrames.push_back({id, Bytes(data, data + length)});
                         return true;
                       },
                       [this](int ms) {
                         // The parser always asks for a 10 ms wait. onPoll runs before that poll's
                         // arrivals are fed, and returning true lets the wait go on; a sleep that
                         // returns false stops it (see AWaitThatIsStopped).
                         EXPECT_EQ(ms, 10);
                         ++polls;
                         if (onPoll) onPoll(polls);
                         auto next = arrivals.find(polls);
                         if (next != arrivals.end()) Feed(next->second);
                         return true;
                       },
                       [this] { ++settledWakes; }};
  }

  // Takes the same lock the parser uses and requires the buffer to accept every byte.
  void Feed(const Bytes& bytes) {
    std::scoped_lock hold(lock);
    ASSERT_EQ(buffer->Append(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  }

  // Runs ParseOne until it finds nothing to do; returns how often it consumed something.
  int Drain() {
    int consumed = 0;
    while (parser->ParseOne()) ++consumed;
    return consumed;
  }

  // Nine identical entries that no list in these tests builds, so any change to the table shows.
  static std::vector<PictureEntry> Sentinels() {
    return std::vector<PictureEntry>(9, {0xDEAD, 0xBEEF});
  }
  void FillTableWithSentinels() { table.Replace(Sentinels()); }
  // The pictures listed at the start, whose bytes a download's blocks fill in: numbers 1 to 16,
  // zoom code 0.
  static std::vector<PictureEntry> Listed() {
    std::vector<PictureEntry> entries;
    for (uint32_t number = 1; number <= 16; ++number) entries.push_back({number, 0});
    return entries;
  }

  std::unique_ptr<ReceiveBuffer> buffer = std::make_unique<ReceiveBuffer>();
  std::mutex lock;
  DeviceState state;
  PictureTable table;
  ImageBuffer snapshots;
  Bytes written;
  int memoryFullBoxes = 0;
  int settledWakes = 0; // the waiting command thread woken after ReplyState was settled
  std::vector<Block> liveFrames;
  int polls = 0;
  std::map<int, Bytes> arrivals; // poll number -> bytes arriving during it
  std::function<void(int)> onPoll;
  // Declared last because members are initialized in declaration order, so everything Links()
  // refers to already exists when the parser is built.
  std::unique_ptr<ReplyParser> parser = std::make_unique<ReplyParser>(Links());
};

// Kept on the heap so the address captured by the callbacks never moves.
std::unique_ptr<Rig> MakeRig() { return std::make_unique<Rig>(); }

// Each case counts the ParseOne calls that consumed something. In "ack", header and payload go in
// one call and the marker in a second, so the count is 2. A lone 0xF8 followed by a probe costs
// one drop before the probe. The host-only ListPictures header costs four single-byte drops, then
// the ProbeAck makes five.
TEST(ParserTest, EachCodeAndStrayBytes) {
  struct Case {
    const char* name;
    Bytes stream;
    int consumed;
    Bytes written;
    ReplyState reply;
    bool probeAck;
    bool memoryFull;
    uint32_t left;
  };
  const Case cases[] = {
      {"probe", Header(PacketCode::Probe) + Bytes{0x00}, 1, kProbeAck, ReplyState::Pending, false,
       false, 1},
      {"probe with any param", Header(PacketCode::Probe, 0x1234) + Bytes{0x00}, 1, kProbeAck,
       ReplyState::Pending, false, false, 1},
      {"probe ack", kMarker, 1, {}, ReplyState::Pending, true, false, 1},
      {"memory full",
       Header(PacketCode::MemoryFull, 7) + Bytes{0x00},
       1,
       {},
       ReplyState::Pending,
       false,
       true,
       1},
      {"ack",
       Header(PacketCode::Ack, 4) + Filler(4) + kMarker,
       2,
       {},
       ReplyState::Done,
       true,
       false,
       1},
      {"discard block",
       Header(PacketCode::DiscardBlock, 6) + Filler(6) + kMarker,
       2,
       {},
       ReplyState::Pending,
       true,
       false,
       1},
      {"empty discard block",
       Header(PacketCode::DiscardBlock, 0) + kMarker,
       2,
       {},
       ReplyState::Pending,
       true,
       false,
       1},
      {"unknown code: one drop per call until three bytes are left",
       Bytes{0xF8, 0x55, 0x00, 0x00, 0x00},
       2,
       {},
       ReplyState::Pending,
       false,
       false,
       3},
      {"one stray byte costs one drop",
       Bytes{0x00} + kMarker,
       2,
       {},
       ReplyState::Pending,
       true,
       false,
       1},
      {"start byte alone then a probe", Bytes{0xF8} + Header(PacketCode::Probe) + Bytes{0x00}, 2,
       kProbeAck, ReplyState::Pending, false, false, 1},
      {"host-only code is not a reply",
       Header(PacketCode::ListPictures) + kMarker,
       5,
       {},
       ReplyState::Pending,
       true,
       false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->Feed(c.stream);
    // "Unknown code" stops after two drops because three bytes are fewer than a header's four.
    EXPECT_EQ(rig->Drain(), c.consumed);
    EXPECT_EQ(rig->written, c.written);
    EXPECT_EQ(rig->state.replyState.load(), c.reply);
    // The command thread is woken once, and only when the reply left Pending.
    EXPECT_EQ(rig->settledWakes, c.reply == ReplyState::Pending ? 0 : 1);
    EXPECT_EQ(rig->state.probeAcknowledged.load(), c.probeAck);
    EXPECT_EQ(rig->state.deviceMemoryFull.load(), c.memoryFull);
    EXPECT_EQ(rig->memoryFullBoxes, c.memoryFull ? 1 : 0);
    // For kMarker cases, the one byte left is its trailing 0xEE, which is too short to parse.
    EXPECT_EQ(rig->buffer->Count(), c.left);
  }
}

// Unlike the payload packets, these notices need no byte behind them: three bytes are held
// untouched, and the fourth completes the packet.
TEST(ParserTest, ANoticeAloneIsHandledAsSoonAsItsFourBytesAreHeld) {
  struct Case {
    const char* name;
    Bytes header;
    Bytes written;
    bool probeAck;
    bool memoryFull;
  };
  const Case cases[] = {
      {"probe ack", kProbeAck, {}, true, false},
      {"probe", Header(PacketCode::Probe), kProbeAck, false, false},
      {"memory full", Header(PacketCode::MemoryFull), {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->Feed(Bytes(c.header.begin(), c.header.begin() + 3));
    EXPECT_FALSE(rig->parser->ParseOne());
    EXPECT_EQ(rig->buffer->Count(), 3u);
    rig->Feed(Bytes(c.header.begin() + 3, c.header.end()));
    EXPECT_TRUE(rig->parser->ParseOne());
    EXPECT_EQ(rig->written, c.written);
    EXPECT_EQ(rig->state.probeAcknowledged.load(), c.probeAck);
    EXPECT_EQ(rig->state.deviceMemoryFull.load(), c.memoryFull);
    EXPECT_EQ(rig->buffer->Count(), 0u);
  }
}

TEST(ParserTest, PictureListsFillTheTableAndLeaveTheBufferExactlyBehindThem) {
  struct Case {
    const char* name;
    Bytes list;
    uint16_t pictureCount;
  };
  // The largest list: 2 + 8191 × 8 = 65530 payload bytes, so param 65529 still fits in 16 bits.
  // Entries applied are the lesser of the count and the whole entries present; a partial entry is
  // skipped.
  const Case cases[] = {
      {"no entries", PictureList(0, 0), 0},
      {"three entries", PictureList(3, 3), 3},
      {"seventy entries", PictureList(70, 70), 70},
      {"the most a list can carry", PictureList(8191, 8191), 8191},
      {"count larger than the entries present", PictureList(5, 2), 2},
      {"count smaller than the entries present", PictureList(2, 3), 2},
      {"a partial entry behind the entries", PictureList(2, 2, 5), 2},
      {"param 0 carries one byte and no count", Header(PacketCode::PictureList, 0) + Bytes{0x07},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->FillTableWithSentinels();
    rig->Feed(c.list + kMarker);
    rig->Drain();
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done);
    const std::vector<PictureEntry> entries = rig->table.Entries();
    ASSERT_EQ(entries.size(), c.pictureCount);
    for (uint32_t i = 0; i < c.pictureCount; ++i)
      EXPECT_EQ(entries[i], (PictureEntry{100 + i, 1000 + i}));
    // The ProbeAck behind the list is found only if the list was consumed by its param, whatever
    // its count says.
    EXPECT_TRUE(rig->state.probeAcknowledged.load()) << "the packet behind the list was lost";
    EXPECT_EQ(rig->buffer->Count(), 1u);
    // No wait happens when the whole list is already held.
    EXPECT_EQ(rig->polls, 0);
  }
}

// Of the 30 bytes, 10 are held at first; the rest arrive at polls 3, 40 and 90. A single ParseOne
// keeps waiting through all of them and returns only after the last byte.
TEST(ParserTest, AListArrivingInPiecesIsAppliedOnlyWhenWhole) {
  auto rig = MakeRig();
  rig->FillTableWithSentinels();
  const Bytes list = PictureList(3, 3); // 4 + 2 + 24 bytes
  rig->Feed(Bytes(list.begin(), list.begin() + 10));
  rig->arrivals[3] = Bytes(list.begin() + 10, list.begin() + 20);
  rig->arrivals[40] = Bytes(list.begin() + 20, list.end() - 1);
  rig->arrivals[90] = Bytes(list.end() - 1, list.end());
  // During every poll the table still holds the sentinels and the reply stays Pending: nothing is
  // applied halfway.
  rig->onPoll = [&](int) {
    EXPECT_EQ(rig->table.Entries(), Rig::Sentinels());
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Pending);
  };
  EXPECT_TRUE(rig->parser->ParseOne());
  EXPECT_EQ(rig->polls, 90);
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done);
  ASSERT_EQ(rig->table.Count(), 3);
  EXPECT_EQ(rig->table.Entries()[2], (PictureEntry{102, 1002}));
  EXPECT_EQ(rig->buffer->Count(), 0u);
}

// Each switch routes on its own; with none set the block is still consumed and the reply settled.
TEST(ParserTest, BlocksAreRoutedByTheSwitches) {
  struct Case {
    const char* name;
    bool live, downloads, snapshot;
  };
  const Case cases[] = {
      {"no switch: only settled", false, false, false},
      {"downloads", false, true, false},
      {"next snapshot", false, false, true},
      {"downloads and next snapshot", false, true, true},
      {"live frames", true, false, false},
      {"all three", true, true, true},
  };
  const uint32_t id = MakePictureId(12, 0x21);
  const Bytes jpeg = Filler(300, 0x40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->table.Replace({{id, 300}});
    rig->state.showLiveFrames = c.live;
    rig->state.collectDownloads = c.downloads;
    rig->state.collectNextSnapshot = c.snapshot;
    // A snapshot is keyed by snapshotCounter, not by the picture id.
    rig->state.snapshotCounter = 7;
    rig->Feed(PictureData(id, jpeg) + kMarker);
    rig->Drain();
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done);
    EXPECT_EQ(rig->liveFrames, OneBlockIf(c.live, id, jpeg));
    EXPECT_EQ(Blocks(rig->table), OneBlockIf(c.downloads, id, jpeg));
    EXPECT_EQ(Blocks(rig->snapshots), OneBlockIf(c.snapshot, 7, jpeg));
    // Expected false in every case, including those that never set the switch.
    EXPECT_FALSE(rig->state.collectNextSnapshot.load()) << "the snapshot switch is one-shot";
    EXPECT_TRUE(rig->state.probeAcknowledged.load());
    EXPECT_EQ(rig->buffer->Count(), 1u);
  }
}

// The switch is cleared by the first block, so the second one (key 2) is not collected.
TEST(ParserTest, OnlyOneSnapshotPerSwitch) {
  auto rig = MakeRig();
  rig->state.collectNextSnapshot = true;
  rig->state.snapshotCounter = 3;
  rig->Feed(PictureData(1, Filler(5)) + PictureData(2, Filler(6)) + kMarker);
  rig->Drain();
  EXPECT_EQ(Blocks(rig->snapshots), (std::vector<Block>{{3, Filler(5)}}));
}

TEST(ParserTest, ALiveBlockWithoutAComposerGoesNowhereAndStillSettles) {
  auto rig = MakeRig();
  ParserLinks links = rig->Links();
  // Without a composer the live route is skipped, but the download route and the settling still
  // happen.
  links.composeLiveFrame = nullptr;
  rig->parser = std::make_unique<ReplyParser>(links);
  rig->state.showLiveFrames = true;
  rig->state.collectDownloads = true;
  rig->Feed(PictureData(4, Filler(9)) + kMarker);
  rig->Drain();
  EXPECT_TRUE(rig->liveFrames.empty());
  EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{4, Filler(9)}}));
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done);
}

TEST(ParserTest, PacketLookalikesInsidePictureBytesAreNeverExamined) {
  auto rig = MakeRig();
  rig->state.collectDownloads = true;
  const Bytes jpeg = Bytes{0xFF, 0xD8} + Header(PacketCode::PictureData, 8) +
                     Header(PacketCode::Probe) + Header(PacketCode::MemoryFull) +
                     Header(PacketCode::ProbeAck) + Bytes{0xFF, 0xD9};
  rig->Feed(PictureData(9, jpeg) + Bytes{0x00});
  // One consumption: the block is taken by its length, so the headers inside its data are never
  // parsed.
  EXPECT_EQ(rig->Drain(), 1);
  EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{9, jpeg}}));
  EXPECT_TRUE(rig->written.empty());
  EXPECT_FALSE(rig->state.probeAcknowledged.load());
  EXPECT_FALSE(rig->state.deviceMemoryFull.load());
  // The trailing 0x00 stays because a single byte is shorter than a header, as in the unknown-code
  // case.
  EXPECT_EQ(rig->buffer->Count(), 1u);
}

// Inside a packet a probe header is payload: answering it would show a packet not taken whole.
TEST(ParserTest, MalformedBlocksAreTakenWholeUnroutedAndSettled) {
  const Bytes kProbeLookalike = Header(PacketCode::Probe);
  struct Case {
    const char* name;
    Bytes packet;
    bool routed;
  };
  // Either the length reaches past the packet (12 bytes), past the 65535-byte slot, or the param
  // (5 or 0) is too short to hold the id and the length. In every such case the whole param-framed
  // packet is consumed and nothing is routed. A packet longer than its data routes the data and
  // drops the rest.
  const Case cases[] = {
      {"data length beyond its packet", PictureData(1, 100, kProbeLookalike, 12), false},
      {"data length beyond the slot", PictureData(1, 70000, Filler(12) + kProbeLookalike, 24),
       false},
      {"data length of all ones", PictureData(1, 0xFFFFFFFF, Filler(2), 10), false},
      {"param shorter than the block header",
       Header(PacketCode::PictureData, 5) + Bytes{0xF8, 0x31, 0x00, 0x00, 0x00}, false},
      {"param 0", Header(PacketCode::PictureData, 0), false},
      {"packet longer than its data: the rest is dropped",
       PictureData(1, 6, Filler(6) + kProbeLookalike, 18), true},
      {"empty picture", PictureData(1, Bytes{}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->state.showLiveFrames = true;
    rig->state.collectDownloads = true;
    rig->state.collectNextSnapshot = true;
    rig->Feed(c.packet + kMarker);
    rig->Drain();
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done);
    EXPECT_EQ(rig->table.Downloaded().size(), c.routed ? 1u : 0u);
    EXPECT_EQ(rig->snapshots.Count(), c.routed ? 1u : 0u);
    EXPECT_EQ(rig->liveFrames.size(), c.routed ? 1u : 0u);
    EXPECT_TRUE(rig->written.empty());
    EXPECT_TRUE(rig->state.probeAcknowledged.load()) << "the packet behind the block was lost";
    EXPECT_EQ(rig->buffer->Count(), 1u);
  }
}

// 65527 data bytes plus the 8-byte id and length make param 65535, the largest 16-bit value.
TEST(ParserTest, TheLargestBlockFitsTheSlot) {
  auto rig = MakeRig();
  rig->state.collectDownloads = true;
  const Bytes jpeg = Filler(65535 - 8);
  rig->Feed(PictureData(2, jpeg) + kMarker);
  rig->Drain();
  EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{2, jpeg}}));
  EXPECT_EQ(rig->buffer->Count(), 1u);
}

TEST(ParserTest, APayloadThatStopsArrivingFailsAndEmptiesTheBuffer) {
  struct Case {
    const char* name;
    Bytes start;
  };
  // Each start announces more payload than it brings: the list's param 17 frames 18 bytes, but
  // only 3 follow.
  const Case cases[] = {
      {"picture data", Header(PacketCode::PictureData, 32) + Filler(3)},
      {"picture list", Header(PacketCode::PictureList, 17) + Filler(3)},
      {"ack", Header(PacketCode::Ack, 4) + Filler(1)},
      {"discard block", Header(PacketCode::DiscardBlock, 10) + Filler(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->FillTableWithSentinels();
    rig->state.collectDownloads = true;
    rig->Feed(c.start);
    // ParseOne reports the given-up packet as consumed. It sets Failed, wakes the waiter once and
    // empties the buffer, leaving the table's list as it was.
    EXPECT_TRUE(rig->parser->ParseOne());
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Failed);
    EXPECT_EQ(rig->settledWakes, 1);
    EXPECT_EQ(rig->buffer->Count(), 0u);
    EXPECT_EQ(rig->table.Entries(), Rig::Sentinels());
    EXPECT_TRUE(rig->table.Downloaded().empty());
    // One poll sees the bytes already held, 501 more see nothing new.
    EXPECT_EQ(rig->polls, 502);
  }
}

// A device that stalls longer than the parser waits: the rest of its block comes late, holding
// bytes that would read as a block header. It is still taken as that block (and kept), and the
// packet after it is read as it comes.
TEST(ParserTest, TheLateRestOfABlockIsTakenAsThatBlock) {
  auto rig = MakeRig();
  rig->state.collectDownloads = true;
  // The block is 99 bytes: 12 bytes of header, id and length, then 87 data bytes. The embedded
  // PictureData header sits at block offset 52.
  const Bytes jpeg = Filler(40) + PictureData(7, Filler(5)) + Filler(30);
  const Bytes block = PictureData(1, jpeg);
  // The first 30 bytes are only 18 of the 87 data bytes, so the wait runs out and the reply fails.
  rig->Feed(Bytes(block.begin(), block.begin() + 30));
  EXPECT_TRUE(rig->parser->ParseOne());
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Failed);
  EXPECT_EQ(rig->buffer->Count(), 0u);
  rig->state.replyState.store(ReplyState::Pending); // the next request meanwhile
  rig->Feed(Bytes(block.begin() + 30, block.begin() + 50));
  rig->Drain();
  // This piece starts at offset 50, before the embedded header at 52, yet the bytes still complete
  // block 1. Block 1 is kept whole with its early bytes, and block 2 behind it settles the new
  // request.
  rig->Feed(Bytes(block.begin() + 50, block.end()) + PictureData(2, Filler(9)) + kMarker);
  rig->Drain();
  EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{1, jpeg}, {2, Filler(9)}}));
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done) << "the next block settles its request";
  EXPECT_TRUE(rig->state.probeAcknowledged.load());
  EXPECT_EQ(rig->buffer->Count(), 1u);
}

// A device that gave its block up: what follows the silence is the next packet, whether the
// silence outlasted the parser's wait or not.
TEST(ParserTest, APacketThatStartsAfterASilenceCutsTheBlockOff) {
  struct Case {
    const char* name;
    int arrivalPoll; // 0: after the parser gave the block up
  };
  // Poll 60 lies within the 501-poll wait; 0 feeds the next packet only after the parser gave up.
  const Case cases[] = {{"within the wait", 60}, {"after the wait", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig();
    rig->state.collectDownloads = true;
    const Bytes next = PictureData(2, Filler(9)) + kMarker;
    // The block announces 392 data bytes but brings 92, and then the line falls silent.
    rig->Feed(Header(PacketCode::PictureData, 400) + Filler(100));
    if (c.arrivalPoll > 0) rig->arrivals[c.arrivalPoll] = next;
    EXPECT_TRUE(rig->parser->ParseOne());
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Failed);
    rig->state.replyState.store(ReplyState::Pending);
    if (c.arrivalPoll == 0) rig->Feed(next);
    rig->Drain();
    EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{2, Filler(9)}}));
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Done);
    EXPECT_TRUE(rig->state.probeAcknowledged.load());
  }
}

// Bytes that resume a block after a short pause are its bytes, even when they look like a packet.
TEST(ParserTest, AShortPauseDoesNotCutABlockOff) {
  auto rig = MakeRig();
  rig->state.collectDownloads = true;
  // The block's bytes 32 onward start at jpeg offset 20, which is the embedded PictureData header.
  // They arrive one poll short of kResumeGapPolls and are still taken as block 1's data.
  const Bytes jpeg = Filler(20) + PictureData(7, Filler(5));
  const Bytes block = PictureData(1, jpeg);
  rig->Feed(Bytes(block.begin(), block.begin() + 32));
  rig->arrivals[timing::kResumeGapPolls - 1] = Bytes(block.begin() + 32, block.end());
  rig->Drain();
  EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{1, jpeg}}));
}

// A port opened anew meanwhile: the late rest of the old connection's block is not awaited.
TEST(ParserTest, ALateRestIsForgottenWhenTheBufferIsCleared) {
  auto rig = MakeRig();
  rig->state.collectDownloads = true;
  rig->Feed(Header(PacketCode::PictureData, 400) + Filler(100));
  rig->parser->ParseOne();
  {
    std::scoped_lock hold(rig->lock);
    rig->buffer->Clear();
  }
  // If the old block's remaining bytes were still awaited, these three bytes and the marker would
  // be swallowed; probeAcknowledged shows they are read as packets.
  rig->Feed(Filler(3, 0x10) + kMarker);
  rig->Drain();
  EXPECT_TRUE(rig->state.probeAcknowledged.load());
}

TEST(ParserTest, EveryNewByteRestartsTheStallCount) {
  struct Case {
    int arrivalPoll;
    int polls;
  };
  // The give-up comes 501 polls after the last poll that brought bytes, and the first poll counts
  // for the bytes already held. An arrival at poll 300 gives 300 + 501 = 801; one at poll 1
  // changes nothing, so it gives 502.
  const Case cases[] = {{1, 502}, {2, 503}, {300, 801}, {501, 1002}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrivalPoll);
    auto rig = MakeRig();
    rig->Feed(Header(PacketCode::PictureData, 32) + Filler(3));
    rig->arrivals[c.arrivalPoll] = Filler(1);
    rig->parser->ParseOne();
    EXPECT_EQ(rig->state.replyState.load(), ReplyState::Failed);
    EXPECT_EQ(rig->polls, c.polls);
  }
}

// Waked by arriving bytes, the wait takes them up at once; a wake without new bytes is no poll,
// so a silent payload is still given up after 501 whole polls.
TEST(ParserTest, ArrivingBytesEndAPollAndAWakeWithoutThemIsNoPoll) {
  auto rig = MakeRig();
  ParserLinks links = rig->Links();
  int wholePolls = 0;
  int wakes = 0;
  std::vector<uint32_t> heldAtWakes;
  // Replacing waitForBytes takes Rig's counting sleep out of this wait.
  links.waitForBytes = [&](int ms) {
    EXPECT_EQ(ms, 10);
    // Every third wait is woken: twice by bytes arriving, then without any.
    if (++wakes % 3 != 0 && heldAtWakes.size() < 4) {
      rig->Feed(Filler(1));
      heldAtWakes.push_back(rig->buffer->Count());
      return Wakeup::Waited::Woken;
    }
    if (wakes % 3 == 0) return Wakeup::Waited::Woken;
    ++wholePolls;
    return Wakeup::Waited::Elapsed;
  };
  rig->parser = std::make_unique<ReplyParser>(links);
  rig->Feed(Header(PacketCode::PictureData, 32) + Filler(3));
  EXPECT_EQ(rig->parser->ReplyWait(32), ReplyParser::PayloadWait::Silent);
  EXPECT_EQ(heldAtWakes, (std::vector<uint32_t>{8, 9, 10, 11}));
  // Only the elapsed waits count toward the limit; the bytes-free wakes do not.
  EXPECT_EQ(wholePolls, 501);
}

TEST(ParserTest, AWaitThatIsStoppedGivesUpAtOnceAndKeepsTheBytes) {
  auto rig = MakeRig();
  ParserLinks links = rig->Links();
  int polls = 0;
  // The third sleep returns false, which stops the wait.
  links.sleep = [&](int) { return ++polls < 3; };
  rig->parser = std::make_unique<ReplyParser>(links);
  rig->Feed(Header(PacketCode::PictureData, 32) + Filler(3));
  EXPECT_EQ(rig->parser->ReplyWait(32), ReplyParser::PayloadWait::Stopped);
  EXPECT_EQ(polls, 3);
  // 4 header and 3 payload bytes remain, unlike the silent case, which empties the buffer.
  EXPECT_EQ(rig->buffer->Count(), 7u);
}

TEST(ParserTest, ABufferClearedDuringAWaitGivesThePayloadUpAndTheNextPacketIsRead) {
  auto rig = MakeRig();
  rig->parser = std::make_unique<ReplyParser>(rig->Links());
  // A block cut off by a vanished device; the port is opened anew (the buffer cleared) and the
  // new device's probe answer arrives.
  rig->onPoll = [&](int poll) {
    // Clearing at poll 3 ends the wait there (polls is 3), without running out the 501 polls.
    if (poll != 3) return;
    std::scoped_lock hold(rig->lock);
    rig->buffer->Clear();
  };
  rig->Feed(Header(PacketCode::PictureData, 400) + Filler(20));
  EXPECT_TRUE(rig->parser->ParseOne());
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Failed);
  EXPECT_EQ(rig->polls, 3);
  rig->Feed(Header(PacketCode::ProbeAck) + Filler(1));
  rig->Drain();
  EXPECT_TRUE(rig->state.probeAcknowledged.load());
}

// 10 MB of random bytes (never the start byte, as a line's noise between packets) with picture
// blocks and device probes between them, arriving in pieces that cut through packets: every
// block is routed whole and in order, every probe answered.
TEST(ParserTest, TenMegabytesOfNoiseLoseNoPacketBetweenThem) {
  auto rig = MakeRig();
  rig->state.collectDownloads = true;
  std::mt19937 random(7);
  // Noise stops at 0xF7, so it never holds the start byte; block data is fully random and may.
  // Blocks are 1 to 9000 bytes, pieces 1 to 60000.
  std::uniform_int_distribution<int> noiseByte(0, 0xF7), blockSize(1, 9000), pieceSize(1, 60000);
  // Every fifth of the 500 slots is a probe, so 100 probes and 400 blocks, each behind 10 MiB /
  // 500 = 20971 noise bytes.
  constexpr int kBlocks = 400, kProbes = 100;
  constexpr size_t kNoise = 10 * 1024 * 1024;
  Bytes stream;
  std::vector<Block> expected;
  // 9020 per block covers the largest data plus its 12 bytes of header, id and length.
  stream.reserve(kNoise + kBlocks * 9020);
  for (int i = 0; i < kBlocks + kProbes; ++i) {
    for (size_t n = 0; n < kNoise / (kBlocks + kProbes); ++n)
      stream.push_back(static_cast<uint8_t>(noiseByte(random)));
    if (i % 5 == 4) {
      const Bytes probe = Header(PacketCode::Probe);
      stream.insert(stream.end(), probe.begin(), probe.end());
      continue;
    }
    Bytes data(static_cast<size_t>(blockSize(random)));
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    expected.push_back({MakePictureId(static_cast<uint32_t>(i), 0x21), data});
    const Bytes block = PictureData(expected.back().key, data);
    stream.insert(stream.end(), block.begin(), block.end());
  }
  stream.insert(stream.end(), kMarker.begin(), kMarker.end());
  std::vector<PictureEntry> listed;
  for (const Block& block : expected) listed.push_back({block.key, 0});
  // Listing every block's id gives each download an entry to fill.
  rig->table.Replace(listed);
  // A packet cut by a piece waits for its rest, which arrives while the parser polls.
  size_t at = 0;
  auto feedNext = [&] {
    const size_t n = std::min<size_t>(static_cast<size_t>(pieceSize(random)), stream.size() - at);
    rig->Feed(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                    stream.begin() + static_cast<std::ptrdiff_t>(at + n)));
    at += n;
  };
  // A packet cut by a piece is completed by the next piece, fed during the parser's poll.
  rig->onPoll = [&](int) {
    if (at < stream.size()) feedNext();
  };
  while (at < stream.size()) {
    feedNext();
    rig->Drain();
  }
  EXPECT_EQ(Blocks(rig->table), expected);
  // One 4-byte answer per probe: 400 bytes.
  EXPECT_EQ(rig->written.size(), kProbeAck.size() * kProbes);
  EXPECT_TRUE(rig->state.probeAcknowledged.load());
}

// The thread side: a device probe is answered while a command waits for its picture.
struct Recorder {
  std::mutex mutex;
  Bytes written;
  Bytes Written() {
    std::scoped_lock hold(mutex);
    return written;
  }
};

TEST(ReplyParserThreadTest, AnswersAProbeWhileACommandWaitsForItsPicture) {
  auto rig = MakeRig();
  Recorder recorder;
  ParserLinks links = rig->Links();
  links.sleep = nullptr;
  links.writeToPort = [&](const uint8_t* bytes, int32_t n) {
    std::scoped_lock hold(recorder.mutex);
    recorder.written.insert(recorder.written.end(), bytes, bytes + n);
    return n;
  };
  rig->state.collectDownloads = true;
  ReplyParserThread thread(links);

  // The probe is answered before the picture behind it has arrived.
  const Bytes picture = PictureData(12, Filler(40));
  // Only the picture's first byte comes behind the probe, so the picture stays incomplete.
  rig->Feed(Header(PacketCode::Probe) + Bytes{picture[0]});
  ASSERT_TRUE(test::WaitUntil([&] { return recorder.Written() == kProbeAck; }));
  // The probe is answered while the picture's reply is still pending.
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Pending);

  // The rest completes the block, which settles the reply; no second probe answer is written.
  rig->Feed(Bytes(picture.begin() + 1, picture.end()));
  ASSERT_TRUE(test::WaitUntil([&] { return rig->state.replyState.load() == ReplyState::Done; }));
  EXPECT_EQ(Blocks(rig->table), (std::vector<Block>{{12, Filler(40)}}));
  EXPECT_EQ(recorder.Written(), kProbeAck);
}

TEST(ReplyParserThreadTest, EndsPromptlyWhileWaitingForAPayload) {
  auto rig = MakeRig();
  ParserLinks links = rig->Links();
  links.sleep = nullptr;
  {
    ReplyParserThread thread(links);
    rig->Feed(Header(PacketCode::PictureData, 100) + Filler(3));
    // Count 3 means the parser has taken the 4 header bytes and is waiting on the 3 payload bytes
    // left.
    ASSERT_TRUE(test::WaitUntil([&] { return rig->buffer->Count() == 3; }));
  }
  EXPECT_EQ(rig->state.replyState.load(), ReplyState::Failed);
  // Ending the thread fails the reply but keeps the held bytes, unlike a wait that ran out.
  EXPECT_EQ(rig->buffer->Count(), 3u) << "a stop is no stall: the held bytes stay";
}

} // namespace
} // namespace vexa

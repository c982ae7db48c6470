// Download all, delete one and delete all, run on the test's thread against a scripted device
// that answers in the procedures' sleeps; asserts the bytes on the wire, the events (rows, bar,
// notices, deletions; no question: the client asks before it deletes) and which sleep each wait
// ended in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "tests/support/DeviceEnd.h"
#include "tests/support/RecordingEvents.h"

namespace vexa {
namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t kId5 = MakePictureId(5, 0x21);
const uint32_t kId6 = MakePictureId(6, 0x2F);
const uint32_t kId7 = MakePictureId(7, 0x00);

class PictureCommandsTest : public ::testing::Test {
protected:
  static constexpr uint8_t kPortNumber = 3;

  void SetUp() override {
    ASSERT_TRUE(device.Ok());
    ASSERT_TRUE(port.Open(kPortNumber, 3));
  }

  // The device's part, played in every sleep of a procedure for as long as the sleep lasts: it
  // reads what the host wrote and answers like the reply parser would, which ends the sleep.
  // A packet begun is always read to its end.
  bool Sleep(int ms) {
    ++sleeps;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    const size_t answers = answeredAt.size();
    while (answeredAt.size() == answers) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0 && pending.empty()) break;
      uint8_t chunk[512];
      const int wait = static_cast<int>(std::max<long>(left.count(), 1));
      const int read = device.Read(chunk, sizeof chunk, wait);
      if (read > 0) Answer(Bytes(chunk, chunk + read));
      else if (Clock::now() > end + test::kPatience) break;
    }
    return sleeps < stopAfterSleeps;
  }

  void Answer(const Bytes& bytes) {
    pending.insert(pending.end(), bytes.begin(), bytes.end());
    while (pending.size() >= 4) {
      const size_t length = 4 + ReadU16(&pending[2]);
      if (pending.size() < length) return;
      const Bytes packet(pending.begin(), pending.begin() + static_cast<long>(length));
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(length));
      wire.insert(wire.end(), packet.begin(), packet.end());
      AnswerPacket(packet);
    }
  }

  void AnswerPacket(const Bytes& packet) {
    if (packet[1] == static_cast<uint8_t>(PacketCode::ListPictures)) {
      if (!listReply) return;
      if (!listFails) FillTable(*listReply); // a list cut off is not applied
      Settle(listFails ? ReplyState::Failed : ReplyState::Done);
    } else if (packet[1] == static_cast<uint8_t>(PacketCode::GetPicture)) {
      const uint32_t number = ReadU32(&packet[4]);
      if (silent.count(number)) return;
      Download(IdOfNumber(number));
      Settle(ReplyState::Done);
    }
  }

  void Settle(ReplyState reply) {
    state.replyState.store(reply);
    answeredAt.push_back(sleeps);
  }

  void FillTable(const std::vector<uint32_t>& ids) {
    std::vector<PictureEntry> listed;
    for (size_t i = 0; i < ids.size(); ++i)
      listed.push_back({ids[i], 100 + static_cast<uint32_t>(i)});
    table.Replace(listed);
  }

  uint32_t IdOfNumber(uint32_t number) const {
    for (const PictureEntry& entry : table.Entries())
      if (PictureNumberOf(entry.pictureId) == number) return entry.pictureId;
    return number;
  }

  // A picture of the download as the reply parser hands it over: bytes that tell it apart.
  static Bytes PictureBytes(uint32_t key) {
    return {0xD8, static_cast<uint8_t>(PictureNumberOf(key))};
  }
  void Download(uint32_t key) { table.Fill(key, PictureBytes(key)); }

  // What reached the device, the procedure's sleeps included, once count bytes came (or the
  // patience ran out) and nothing more followed.
  Bytes Wire(size_t count) {
    const size_t held = wire.size() + pending.size();
    if (held < count) Answer(test::ReceivedByDevice(device, count - held));
    Answer(test::ReceivedUntilQuiet(device, 100));
    return wire;
  }
  // Whether exactly these bytes reached the device.
  ::testing::AssertionResult WireIs(const Bytes& expected) {
    const Bytes got = Wire(expected.size());
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the device got " << ::testing::PrintToString(got)
                                         << "\n  expected " << ::testing::PrintToString(expected);
  }

  // The pictures that hold downloaded bytes, in list order.
  std::vector<uint32_t> Keys() const { return table.DownloadedIds(); }

  // The rows and downloads that a finished download of these pictures leaves; arrived: those of
  // them that arrived (all when not given).
  void Listed(const std::vector<uint32_t>& ids,
              const std::optional<std::vector<uint32_t>>& arrived = std::nullopt) {
    FillTable(ids);
    events.rows = table.Entries();
    for (uint32_t id : arrived.value_or(ids)) Download(id);
  }

  void Delete(uint32_t pictureId) { procedures.Run(command::DeletePicture{pictureId}); }

  std::vector<uint32_t> RowIds() const {
    std::vector<uint32_t> ids;
    for (const PictureEntry& entry : events.rows) ids.push_back(entry.pictureId);
    return ids;
  }

  test::PortFolder folder;
  sim::VirtualPort device{folder.Path(), kPortNumber};
  std::unique_ptr<ReceiveBuffer> buffer = std::make_unique<ReceiveBuffer>();
  std::mutex receiveLock;
  SerialPort port{*buffer, receiveLock};

  DeviceState state;
  CommandMailbox mailbox;
  test::RecordingEvents events{&sleeps};
  PictureTable table;
  ImageBuffer snapshots;
  CommandProcedures procedures{
      {port, state, mailbox, events, table, snapshots, [this](int ms) { return Sleep(ms); }}};

  std::optional<std::vector<uint32_t>> listReply;
  bool listFails = false;
  std::set<uint32_t> silent;
  int sleeps = 0;
  int stopAfterSleeps = 1 << 30;
  // The sleep in which the device gave each of its answers.
  std::vector<int> answeredAt;
  Bytes pending, wire;
};

Bytes Header(PacketCode code, uint16_t param = 0) {
  const PacketHeader h = MakeHeader(code, param);
  return Bytes(h.begin(), h.end());
}

Bytes WithArgument(PacketCode code, uint32_t argument) {
  const PacketWithArgument p = MakePacketWithArgument(code, argument);
  return Bytes(p.begin(), p.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(PictureCommandsTest, DownloadAllListsRowsAndAsksForEveryPictureByNumber) {
  listReply = {kId5, kId6, kId7};
  silent = {6};
  procedures.Run(command::DownloadAll{});

  EXPECT_TRUE(WireIs(
      Concat({Header(PacketCode::ListPictures), WithArgument(PacketCode::GetPicture, 5),
              WithArgument(PacketCode::GetPicture, 6), WithArgument(PacketCode::GetPicture, 7)})));
  EXPECT_EQ(RowIds(), (std::vector<uint32_t>{kId5, kId6, kId7}));
  EXPECT_EQ(events.rows[1].size, 101u);
  EXPECT_EQ(events.progress, (std::vector<int>{0, 26, 53, 80}));
  EXPECT_EQ(events.events, std::vector<std::string>{"download began"});
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId5, kId7}));
  EXPECT_TRUE(events.downloadFinished);
  // Each answer is taken up at the end of the sleep it came in; picture 6 is given up after 51
  // sleeps of its own.
  ASSERT_EQ(answeredAt.size(), 3u); // the list, pictures 5 and 7
  const int list = answeredAt[0], picture5 = answeredAt[1], picture7 = answeredAt[2];
  EXPECT_EQ(events.progressAfterSleeps,
            (std::vector<int>{list, picture5, picture5 + 51, picture7}));
  EXPECT_EQ(sleeps, picture7);
}

TEST_F(PictureCommandsTest, ListOnlyListsAndDownloadPicturesAsksForThosePicturesOfTheList) {
  listReply = {kId5, kId6, kId7};
  procedures.Run(command::ListPictures{});
  EXPECT_TRUE(WireIs(Header(PacketCode::ListPictures)));
  EXPECT_EQ(RowIds(), (std::vector<uint32_t>{kId5, kId6, kId7}));
  EXPECT_FALSE(events.downloadFinished);

  // Pictures the list does not have are left out; each picture's end is told, arrived or not.
  silent = {5};
  procedures.Run(command::DownloadPictures{{kId7, MakePictureId(9, 0x21), kId5, 0}});
  EXPECT_TRUE(
      WireIs(Concat({Header(PacketCode::ListPictures), WithArgument(PacketCode::GetPicture, 7),
                     WithArgument(PacketCode::GetPicture, 5)})));
  using Received = test::RecordingEvents::Received;
  EXPECT_EQ(events.received,
            (std::vector<Received>{{kId7, PictureBytes(kId7), true}, {kId5, {}, false}}));
  EXPECT_EQ(Keys(), std::vector<uint32_t>{kId7});
  EXPECT_TRUE(events.downloadFinished);
}

TEST_F(PictureCommandsTest, DownloadAllEndingsBeforeAnyPictureIsRequested) {
  struct Case {
    const char* what;
    std::optional<std::vector<uint32_t>> reply;
    bool fails;
    int stopAfter;
    // Sleeps after the one the answer came in, or all of them when none came.
    int sleepsAfterAnswer;
    std::vector<std::string> events;
    int listings;
  };
  const std::vector<Case> cases = {
      {"no answer", std::nullopt, false, 1 << 30, 11, {"list did not arrive"}, 0},
      {"list cut off", std::vector<uint32_t>{kId5}, true, 1 << 30, 0, {}, 0},
      {"empty list", std::vector<uint32_t>{}, false, 1 << 30, 0, {"nothing to download"}, 1},
      {"stopped while waiting", std::nullopt, false, 3, 3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listReply = c.reply;
    listFails = c.fails;
    stopAfterSleeps = c.stopAfter;
    sleeps = 0;
    answeredAt.clear();
    events.events.clear();
    events.progress.clear();
    events.listings = 0;
    FillTable({kId6});
    Download(kId6);
    wire.clear();

    procedures.Run(command::DownloadAll{});

    EXPECT_TRUE(WireIs(Header(PacketCode::ListPictures)));
    EXPECT_EQ(answeredAt.size(), c.reply ? 1u : 0u);
    EXPECT_EQ(sleeps - (answeredAt.empty() ? 0 : answeredAt.back()), c.sleepsAfterAnswer);
    EXPECT_EQ(events.events, c.events);
    EXPECT_EQ(events.listings, c.listings);
    EXPECT_EQ(Keys().empty(), c.listings == 1);
    EXPECT_TRUE(events.progress.empty());
    EXPECT_FALSE(events.downloadFinished);
  }
}

TEST_F(PictureCommandsTest, DeleteSendsTheWholeIdAndRemovesItEverywhere) {
  Listed({kId5, kId6, kId7});
  Delete(kId5);

  EXPECT_TRUE(WireIs(WithArgument(PacketCode::DeletePicture, kId5)));
  EXPECT_EQ(table.Entries(), (std::vector<PictureEntry>{{kId6, 101}, {kId7, 102}}));
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId6, kId7}));
  EXPECT_EQ(RowIds(), (std::vector<uint32_t>{kId6, kId7}));
  EXPECT_EQ(events.deletedIds, std::vector<uint32_t>{kId5});
}

TEST_F(PictureCommandsTest, DeleteAfterATimedOutDownloadTakesTheRightPicture) {
  Listed({kId5, kId6, kId7}, std::vector<uint32_t>{kId5, kId7}); // picture 6 never arrived
  state.deviceMemoryFull.store(true);
  Delete(kId7);

  EXPECT_TRUE(WireIs(WithArgument(PacketCode::DeletePicture, kId7)));
  EXPECT_EQ(Keys(), std::vector<uint32_t>{kId5});
  EXPECT_EQ(RowIds(), (std::vector<uint32_t>{kId5, kId6}));
  EXPECT_EQ(table.Entries(), (std::vector<PictureEntry>{{kId5, 100}, {kId6, 101}}));
  EXPECT_EQ(events.deletedIds, std::vector<uint32_t>{kId7});
  EXPECT_FALSE(state.deviceMemoryFull.load());
}

TEST_F(PictureCommandsTest, DeleteOfAPictureNotDownloadedKeepsTheDownloads) {
  Listed({kId5, kId6, kId7}, std::vector<uint32_t>{kId5, kId7});
  Delete(kId6);

  EXPECT_TRUE(WireIs(WithArgument(PacketCode::DeletePicture, kId6)));
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId5, kId7}));
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Entries()[1].pictureId, kId7);
  EXPECT_EQ(events.deletedIds, std::vector<uint32_t>{kId6});
}

TEST_F(PictureCommandsTest, DeleteDoesNothingForAPictureTheTableDoesNotList) {
  struct Case {
    const char* what;
    uint32_t pictureId;
  };
  const std::vector<Case> cases = {
      {"no picture", 0},
      {"a picture not listed", MakePictureId(9, 0x21)},
      {"a listed number under another zoom code", MakePictureId(6, 0x00)},
  };
  Listed({kId5, kId6, kId7});
  state.deviceMemoryFull.store(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Delete(c.pictureId);
    EXPECT_TRUE(Wire(0).empty());
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{kId5, kId6, kId7}));
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId5, kId6, kId7}));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_TRUE(events.deletedIds.empty());
    EXPECT_TRUE(state.deviceMemoryFull.load());
  }
}

TEST_F(PictureCommandsTest, DeleteAllEmptiesListAndDownloadsAndNamesThePicturesThatHadArrived) {
  Listed({kId5, kId6});
  state.deviceMemoryFull.store(true);
  procedures.Run(command::DeleteAllPictures{});

  EXPECT_TRUE(WireIs(Header(PacketCode::DeleteAllPictures)));
  EXPECT_TRUE(events.rows.empty());
  EXPECT_EQ(events.allDeleted, (std::vector<uint32_t>{kId5, kId6}));
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(table.Count(), 0);
  EXPECT_FALSE(state.deviceMemoryFull.load());
}

TEST_F(PictureCommandsTest, DeleteAllWithNothingDownloadedStillSendsAndEmptiesTheList) {
  events.rows = {PictureEntry{MakePictureId(1, 0), 1}};
  procedures.Run(command::DeleteAllPictures{});
  EXPECT_TRUE(WireIs(Header(PacketCode::DeleteAllPictures)));
  EXPECT_TRUE(events.rows.empty());
  EXPECT_EQ(events.allDeleted, std::vector<uint32_t>{});
}

} // namespace
} // namespace vexa

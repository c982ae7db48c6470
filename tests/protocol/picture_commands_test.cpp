// Download all, delete one and delete all, run on the test's thread against a scripted device
// that answers in the procedures' sleeps; asserts the bytes on the wire, rows, bar, boxes, cache
// files, and which sleep each wait ended in.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "library/CacheFolder.h"
#include "library/PictureRows.h"
#include "platform/Environment.h"
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "tests/support/DeviceEnd.h"

namespace vexa {
namespace {

using Bytes = std::vector<uint8_t>;

class RecordingUi : public CommandUi {
public:
  explicit RecordingUi(const int* sleeps) : sleeps_(sleeps) {}
  void SetProgress(int value) override {
    progress.push_back(value);
    progressAfterSleeps.push_back(*sleeps_);
  }
  void ApplyButtons(ButtonSet set) override { buttons.push_back(set); }
  void SetControlEnabled(Control control, bool enabled) override {
    if (control == Control::CameraBtn) cameraEnabled = enabled;
  }
  void SetConnected(bool) override {}
  void ClearRows() override {
    rows.clear();
    ++clears;
  }
  void AddRow(const PictureRow& row) override { rows.push_back(row); }
  void RemoveRow(int row) override { rows.erase(rows.begin() + row); }
  int SelectedRow() override { return selected; }
  int RowCount() override { return static_cast<int>(rows.size()); }
  std::optional<FileDialogResult> ChoosePictureFile() override { return std::nullopt; }
  std::optional<std::string> ChooseSnapshotFile(const std::string&) override { return std::nullopt; }
  void ShowUploadPreview(const TBitmap&) override {}

  std::vector<int> progress;
  // How many sleeps the procedure had done when it set each progress value.
  std::vector<int> progressAfterSleeps;
  std::vector<ButtonSet> buttons;
  std::optional<bool> cameraEnabled;
  std::vector<PictureRow> rows;
  int clears = 0;
  int selected = -1;

private:
  const int* sleeps_;
};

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
      table = TableOf(*listReply);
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

  static PictureTable TableOf(const std::vector<uint32_t>& ids) {
    PictureTable listed;
    listed.pictureCount = static_cast<uint16_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) listed.entries[i] = {ids[i], 100 + static_cast<uint32_t>(i)};
    return listed;
  }

  uint32_t IdOfNumber(uint32_t number) const {
    for (int i = 0; i < table.pictureCount; ++i)
      if (PictureNumberOf(table.entries[i].pictureId) == number) return table.entries[i].pictureId;
    return number;
  }

  void Download(uint32_t key) {
    const uint8_t byte = 0xD8;
    downloaded.Append(key, &byte, 1);
  }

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

  std::vector<uint32_t> Keys() const {
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < downloaded.Count(); ++i) keys.push_back(downloaded.KeyAt(static_cast<int>(i)));
    return keys;
  }

  // The boxes shown, the posted ones included.
  std::vector<BoxRequest> Boxes() {
    QCoreApplication::processEvents();
    return dialogs.Boxes();
  }

  void WriteCacheFile(uint32_t number) { std::ofstream(CacheFileName(cacheFolder, number)) << "BM"; }
  bool CacheFileExists(uint32_t number) const {
    return std::ifstream(CacheFileName(cacheFolder, number)).good();
  }

  // The rows and downloads that a finished download of these pictures leaves.
  void Listed(const std::vector<uint32_t>& ids) {
    table = TableOf(ids);
    for (uint32_t id : ids) {
      ui.AddRow(RowTexts({id, 0}));
      Download(id);
      WriteCacheFile(PictureNumberOf(id));
    }
  }

  int argc = 1;
  char name[8] = "vexa";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::PortFolder folder;
  sim::VirtualPort device{folder.Path(), kPortNumber};
  std::unique_ptr<ReceiveBuffer> buffer = std::make_unique<ReceiveBuffer>();
  TCriticalSection receiveLock;
  SerialPort port{*buffer, receiveLock};
  test::TempFolder cache;
  std::string cacheFolder = cache.Path() + "/";

  DeviceState state;
  CommandRequestSlot request{ReqNone};
  RecordingUi ui{&sleeps};
  WindowThread window;
  ScriptedDialogs dialogs;
  DeviceBoxes boxes{window, dialogs, [](int n) {
                      if (n == 13) return QString("Delete %d?");
                      if (n == 10) return QString("Delete 100%% of them?");
                      return QString("message %1").arg(n);
                    }};
  PictureTable table;
  ImageBuffer downloaded;
  SnapshotState snapshot;
  CommandProcedures procedures{{port, state, request, ui, boxes, table, downloaded, cacheFolder,
                                snapshot, [this](int ms) { return Sleep(ms); }}};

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
  procedures.DownloadAll();

  EXPECT_TRUE(WireIs(Concat({Header(PacketCode::ListPictures),
                             WithArgument(PacketCode::GetPicture, 5),
                             WithArgument(PacketCode::GetPicture, 6),
                             WithArgument(PacketCode::GetPicture, 7)})));
  EXPECT_EQ(ui.rows, (std::vector<PictureRow>{{"00000005.jpg", "00000100", "32"},
                                               {"00000006.jpg", "00000101", "108"},
                                               {"00000007.jpg", "00000102", "7"}}));
  EXPECT_EQ(ui.progress, (std::vector<int>{0, 26, 53, 80}));
  EXPECT_EQ(ui.buttons, std::vector<ButtonSet>{ButtonSet::Busy});
  EXPECT_EQ(ui.cameraEnabled, false);
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId5, kId7}));
  EXPECT_TRUE(state.downloadFinished.load());
  // Each answer is taken up at the end of the sleep it came in; picture 6 is given up after 51
  // sleeps of its own.
  ASSERT_EQ(answeredAt.size(), 3u);  // the list, pictures 5 and 7
  const int list = answeredAt[0], picture5 = answeredAt[1], picture7 = answeredAt[2];
  EXPECT_EQ(ui.progressAfterSleeps, (std::vector<int>{list, picture5, picture5 + 51, picture7}));
  EXPECT_EQ(sleeps, picture7);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PictureCommandsTest, DownloadAllEndingsBeforeAnyPictureIsRequested) {
  struct Case {
    const char* what;
    std::optional<std::vector<uint32_t>> reply;
    bool fails;
    int stopAfter;
    // Sleeps after the one the answer came in, or all of them when none came.
    int sleepsAfterAnswer;
    std::vector<std::string> boxTexts;
    int clears;
  };
  const std::vector<Case> cases = {
      {"no answer", std::nullopt, false, 1 << 30, 11, {"message 9"}, 0},
      {"list cut off", std::vector<uint32_t>{kId5}, true, 1 << 30, 0, {}, 0},
      {"empty list", std::vector<uint32_t>{}, false, 1 << 30, 0, {"message 8"}, 1},
      {"stopped while waiting", std::nullopt, false, 3, 3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listReply = c.reply;
    listFails = c.fails;
    stopAfterSleeps = c.stopAfter;
    sleeps = 0;
    answeredAt.clear();
    ui = RecordingUi{&sleeps};
    ui.AddRow({"old", "row", "1"});
    downloaded.Clear();
    Download(kId6);
    dialogs.ClearAsks();
    wire.clear();

    procedures.DownloadAll();

    EXPECT_TRUE(WireIs(Header(PacketCode::ListPictures)));
    EXPECT_EQ(answeredAt.size(), c.reply ? 1u : 0u);
    EXPECT_EQ(sleeps - (answeredAt.empty() ? 0 : answeredAt.back()), c.sleepsAfterAnswer);
    std::vector<std::string> texts;
    for (const BoxRequest& box : Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxTexts);
    EXPECT_EQ(ui.clears, c.clears);
    EXPECT_EQ(ui.rows.empty(), c.clears == 1);
    EXPECT_EQ(Keys().empty(), c.clears == 1);
    EXPECT_TRUE(ui.progress.empty());
    EXPECT_FALSE(state.downloadFinished.load());
  }
}

TEST_F(PictureCommandsTest, DeleteSelectedAsksByNumberSendsTheWholeIdAndRemovesItEverywhere) {
  Listed({kId5, kId6, kId7});
  ui.selected = 0;
  procedures.DeleteSelected();

  EXPECT_TRUE(WireIs(WithArgument(PacketCode::DeletePicture, kId5)));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Delete 5?");  // the number of 00000005.jpg, without its zoom code
  EXPECT_EQ(boxes[0].buttons, BoxButtons::OkCancel);
  EXPECT_EQ(table.pictureCount, 3);
  EXPECT_EQ(table.entries[0].pictureId, kId6);
  EXPECT_EQ(table.entries[1].pictureId, kId7);
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId6, kId7}));
  EXPECT_EQ(ui.rows.size(), 2u);
  EXPECT_EQ(ui.rows[0].name, "00000006.jpg");
  EXPECT_FALSE(CacheFileExists(5));
  EXPECT_TRUE(CacheFileExists(6));
  EXPECT_TRUE(CacheFileExists(7));
}

TEST_F(PictureCommandsTest, DeleteSelectedAfterATimedOutDownloadTakesTheRightNode) {
  Listed({kId5, kId7});
  table = TableOf({kId5, kId6, kId7});  // picture 6 never arrived
  ui.rows.insert(ui.rows.begin() + 1, RowTexts({kId6, 0}));
  state.deviceMemoryFull.store(true);
  ui.selected = 2;
  procedures.DeleteSelected();

  EXPECT_TRUE(WireIs(WithArgument(PacketCode::DeletePicture, kId7)));
  EXPECT_EQ(Keys(), std::vector<uint32_t>{kId5});
  EXPECT_EQ(ui.rows.size(), 2u);
  EXPECT_FALSE(CacheFileExists(7));
  EXPECT_TRUE(CacheFileExists(5));
  EXPECT_FALSE(state.deviceMemoryFull.load());
}

TEST_F(PictureCommandsTest, DeleteSelectedOfARowNotDownloadedKeepsTheDownloads) {
  Listed({kId5, kId7});
  table = TableOf({kId5, kId6, kId7});
  ui.rows.insert(ui.rows.begin() + 1, RowTexts({kId6, 0}));
  ui.selected = 1;
  procedures.DeleteSelected();

  EXPECT_TRUE(WireIs(WithArgument(PacketCode::DeletePicture, kId6)));
  EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId5, kId7}));
  EXPECT_EQ(table.entries[1].pictureId, kId7);
  EXPECT_TRUE(CacheFileExists(5));
  EXPECT_TRUE(CacheFileExists(7));
}

TEST_F(PictureCommandsTest, DeleteSelectedDoesNothingWithoutSelectionOrConsent) {
  struct Case {
    const char* what;
    int selected;
    bool cancel;
    size_t boxes;
  };
  const std::vector<Case> cases = {
      {"no selection", -1, false, 0},
      {"row past the table", 3, false, 0},
      {"cancelled", 1, true, 1},
  };
  Listed({kId5, kId6, kId7});
  state.deviceMemoryFull.store(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.ClearAsks();
    ui.selected = c.selected;
    if (c.cancel) dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
    procedures.DeleteSelected();
    EXPECT_TRUE(Wire(0).empty());
    EXPECT_EQ(Boxes().size(), c.boxes);
    EXPECT_EQ(ui.rows.size(), 3u);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{kId5, kId6, kId7}));
    EXPECT_EQ(table.entries[0].pictureId, kId5);
    EXPECT_TRUE(CacheFileExists(5) && CacheFileExists(6) && CacheFileExists(7));
    EXPECT_TRUE(state.deviceMemoryFull.load());
  }
}

TEST_F(PictureCommandsTest, DeleteAllEmptiesListDownloadsAndCacheWhateverRowIsSelected) {
  Listed({kId5, kId6});
  WriteCacheFile(9);  // not a downloaded picture
  state.deviceMemoryFull.store(true);
  ui.selected = 0;
  procedures.DeleteAll();

  EXPECT_TRUE(WireIs(Header(PacketCode::DeleteAllPictures)));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Delete 100% of them?");
  EXPECT_TRUE(ui.rows.empty());
  EXPECT_TRUE(Keys().empty());
  EXPECT_FALSE(CacheFileExists(5));
  EXPECT_FALSE(CacheFileExists(6));
  EXPECT_TRUE(CacheFileExists(9));
  EXPECT_EQ(table.pictureCount, 2);
  EXPECT_FALSE(state.deviceMemoryFull.load());
}

TEST_F(PictureCommandsTest, DeleteAllWithNothingDownloadedStillSendsAndEmptiesTheList) {
  ui.AddRow({"00000001.jpg", "00000001", "7"});
  procedures.DeleteAll();
  EXPECT_TRUE(WireIs(Header(PacketCode::DeleteAllPictures)));
  EXPECT_TRUE(ui.rows.empty());
}

TEST_F(PictureCommandsTest, DeleteAllCancelledChangesNothing) {
  Listed({kId5});
  dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  procedures.DeleteAll();
  EXPECT_TRUE(Wire(0).empty());
  EXPECT_EQ(ui.rows.size(), 1u);
  EXPECT_EQ(Keys(), std::vector<uint32_t>{kId5});
  EXPECT_TRUE(CacheFileExists(5));
}

} // namespace
} // namespace vexa

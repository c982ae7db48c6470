// Live view, snapshot and upload as the device and the user see them: the bytes on a virtual
// port with their pacing, the progress bar, the events that mark each command's course and
// the snapshot's picture.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "os/Environment.h"
#include "protocol/CommandProcedures.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/UploadSending.h"
#include "pictures/JpegCodec.h"
#include "pictures/UploadPicture.h"
#include "sim/VirtualPort.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WaitUntil.h"

using namespace std::chrono;
using namespace vexa;

namespace {

using Bytes = std::vector<uint8_t>;
// The same number names the simulated device's port and the one the host opens in SetUp, so what
// the host writes reaches DeviceEnd.
constexpr int kPortNumber = 3;

// The device end: every byte the host wrote, with the time it arrived.
class DeviceEnd {
public:
  // The reader thread starts in the initializer list. reader_ is declared last, so the port,
  // mutex, buffers and stop flag that ReadLoop uses already exist when it begins.
  explicit DeviceEnd(sim::VirtualPort& port) : port_(port), reader_([this] { ReadLoop(); }) {}
  // Setting stop_ before join lets ReadLoop leave on its next pass, and the thread ends before the
  // buffers it writes are destroyed.
  ~DeviceEnd() {
    stop_ = true;
    reader_.join();
  }

  Bytes Received() const {
    std::scoped_lock lock(mutex_);
    return bytes_;
  }
  steady_clock::time_point ArrivalOf(size_t index) const {
    std::scoped_lock lock(mutex_);
    // at() throws for an index at or past the bytes received so far, so asking about a byte that
    // has not come fails the test instead of reading past the end.
    return arrivals_.at(index);
  }
  size_t Count() const {
    std::scoped_lock lock(mutex_);
    return bytes_.size();
  }
  // Both vectors are cleared together, so Settled and arrival indexes count from the current
  // case's first byte.
  void Clear() {
    std::scoped_lock lock(mutex_);
    bytes_.clear();
    arrivals_.clear();
  }
  // Waits until count bytes came (or the patience ran out) and a little longer for any beyond
  // them, then gives everything received.
  Bytes Settled(size_t count) const {
    test::WaitUntil([&] { return Count() >= count; });
    // The extra 100 ms lets bytes written after the awaited ones land too, so comparing the whole
    // result catches anything sent beyond the count. Settled(0) is just this wait.
    std::this_thread::sleep_for(milliseconds(100));
    return Received();
  }

private:
  void ReadLoop() {
    uint8_t chunk[256];
    while (!stop_) {
      const int n = port_.Read(chunk, sizeof chunk, 5);
      // A read that gives nothing, or fails, records nothing and goes back to check stop_.
      if (n <= 0) continue;
      const auto now = steady_clock::now();
      std::scoped_lock lock(mutex_);
      bytes_.insert(bytes_.end(), chunk, chunk + n);
      // Every byte of one read gets the same time, so arrivals_ keeps one entry per byte and entry
      // i belongs to byte i.
      arrivals_.insert(arrivals_.end(), static_cast<size_t>(n), now);
    }
  }

  sim::VirtualPort& port_;
  mutable std::mutex mutex_;
  Bytes bytes_;
  std::vector<steady_clock::time_point> arrivals_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

bool RealSleep(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
  return true;
}

// One header is four bytes, as the comparisons with Settled(4) show.
Bytes Header(PacketCode code, uint16_t param = 0) {
  const PacketHeader header = MakeHeader(code, param);
  return Bytes(header.begin(), header.end());
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CameraCommands : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(virtualPort_.Ok());
    ASSERT_TRUE(port_.Open(kPortNumber, 3));
  }

  // Runs work on a worker thread, as the command thread would; onTick runs here meanwhile,
  // every millisecond.
  void RunOnWorker(const std::function<void()>& work, const std::function<void()>& onTick = {}) {
    // done is atomic because the worker sets it while this thread polls it. onTick therefore runs
    // alongside the procedure, about once a millisecond, until the work returns.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    while (!done) {
      if (onTick) onTick();
      std::this_thread::sleep_for(milliseconds(1));
    }
    worker.join();
  }
  void Run(const Command& command, const std::function<void()>& onTick = {}) {
    RunOnWorker([&] { procedures_.Run(command); }, onTick);
  }
  // Answers the snapshot request as soon as the device has it, with a picture block as the
  // reply parser hands it over.
  std::function<void()> AnswerSnapshot() {
    return [this] {
      // Until the four request bytes reach the device, and once the reply is no longer pending, a
      // tick does nothing, so each snapshot is answered once.
      if (device_.Count() < 4 || state_.replyState.load() != ReplyState::Pending) return;
      // The block is keyed by the counter as it stands at answer time. It is appended before Done
      // is stored, so it is already in the buffer when Done becomes visible.
      snapshots_.Append(state_.snapshotCounter.load(), Bytes(kSnapshotPicture));
      state_.replyState.store(ReplyState::Done);
    };
  }
  static inline const Bytes kSnapshotPicture{0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9};
  // A 40 x 30 green picture fitted and encoded as an upload sends it.
  static Bytes UploadPicture() { return ComposeUploadPicture(test::Filled(40, 30, test::kGreen)); }
  void RunUpload(const Bytes& jpeg) { Run(command::UploadPicture{jpeg}); }

  test::TempFolder folder_;
  // Declared before the ports, so VEXA_PORT_DIR names the temporary folder before virtualPort_ and
  // port_ are constructed.
  test::ScopedEnv portDir_{"VEXA_PORT_DIR", folder_.Path().c_str()};
  sim::VirtualPort virtualPort_{folder_.Path(), kPortNumber};
  DeviceEnd device_{virtualPort_};
  ReceiveBuffer receiveBuffer_;
  std::mutex receiveLock_;
  SerialPort port_{receiveBuffer_, receiveLock_};
  DeviceState state_;
  CommandMailbox mailbox_;
  test::RecordingEvents events_;
  PictureTable pictureTable_;
  ImageBuffer snapshots_;
  std::function<bool(int)> sleep_ = RealSleep;
  // The lambda reads sleep_ at every call, so a test that assigns sleep_ after construction
  // changes the procedure's pauses. procedures_ comes last, after everything it is given.
  CommandProcedures procedures_{{port_, state_, mailbox_, events_, pictureTable_, snapshots_,
                                 [this](int ms) { return sleep_(ms); }}};
};

} // namespace

// ---- Live view ----

// Promptly: the procedure polls every 100 ms, and the poll under way when the stop is stored (or
// one begun just before) is its last.
TEST_F(CameraCommands, LiveViewStreamsUntilTheRequestChangesThenStopsItPromptly) {
  // The procedure streams only while this request stays in the mailbox, so the request is stored
  // before the run.
  mailbox_.Store(command::StartLiveView{});
  std::atomic<bool> stopStored{false};
  std::vector<int> polls;
  size_t pollsBeforeStop = 0;
  sleep_ = [&](int ms) {
    // pollsBeforeStop ends as the number of polls begun before the stop was stored. If the stop
    // comes during the third poll, it is 3, and at most 4 polls may happen in all.
    if (!stopStored) pollsBeforeStop = polls.size() + 1;
    polls.push_back(ms);
    return RealSleep(ms);
  };
  Run(command::StartLiveView{}, [&] {
    if (device_.Count() >= 4 && !stopStored) {
      // 250 ms covers two 100 ms polls, time enough for a repeated or stray packet to show before
      // the stop is stored.
      std::this_thread::sleep_for(milliseconds(250));
      EXPECT_EQ(device_.Count(), 4u) << "nothing but LiveStart while the request stays";
      mailbox_.Store(command::StopLiveView{});
      stopStored = true;
    }
  });
  EXPECT_LE(polls.size(), pollsBeforeStop + 1);
  EXPECT_EQ(polls, std::vector<int>(polls.size(), 100));
  EXPECT_EQ(device_.Settled(8),
            Concat(Header(PacketCode::LiveStart), Header(PacketCode::LiveStop)));
  EXPECT_EQ(events_.events, (std::vector<std::string>{"live view began"}));
}

TEST_F(CameraCommands, AKeyRequestStoredOverLiveViewEndsItWithoutSendingTheKey) {
  mailbox_.Store(command::StartLiveView{});
  Run(command::StartLiveView{}, [&] {
    // Once LiveStart is out, each tick stores the key again. The equality with Settled(8) shows
    // that no key packet follows LiveStop.
    if (device_.Count() >= 4) mailbox_.Store(command::PressKey{RemoteKey::Up});
  });
  EXPECT_EQ(device_.Settled(8),
            Concat(Header(PacketCode::LiveStart), Header(PacketCode::LiveStop)));
}

TEST_F(CameraCommands, LiveViewOfAStoppingThreadReturnsAtOnceWithoutLiveStop) {
  mailbox_.Store(command::StartLiveView{});
  // A sleep that returns false, as for a stopping thread, makes the procedure return after
  // LiveStart without LiveStop.
  sleep_ = [](int) { return false; };
  Run(command::StartLiveView{});
  EXPECT_EQ(device_.Settled(4), Header(PacketCode::LiveStart));
}

// ---- Snapshot ----

TEST_F(CameraCommands, TheFirstSnapshotIsNamedWithTodayAndCounterOneAndItsSaveIsHandedOver) {
  // Key 9 is at the head, so a procedure that took the first block, instead of the one for the new
  // counter, would hand over the wrong bytes.
  snapshots_.Append(9, Bytes{0xFF, 0xD8, 0xFF, 0xD9}); // an earlier snapshot's picture
  Run(command::TakeSnapshot{}, AnswerSnapshot());

  const LocalDate today = Today();
  // std::to_string adds no padding, so a one-digit month or day stays one digit in the name.
  const std::string name = "P" + std::to_string(today.year) + std::to_string(today.month) +
                           std::to_string(today.day) + "_1";
  EXPECT_EQ(device_.Settled(4), Header(PacketCode::TakeSnapshot, 1));
  EXPECT_EQ(state_.snapshotCounter.load(), 1);
  EXPECT_EQ(events_.proposedNames, std::vector<std::string>{name + ".jpg"});
  ASSERT_NE(events_.snapshot, nullptr);
  EXPECT_EQ(*events_.snapshot, kSnapshotPicture);
  EXPECT_EQ(events_.events,
            (std::vector<std::string>{"snapshot began", "snapshot taken", "snapshot ended"}));
}

TEST_F(CameraCommands, ASnapshotWithoutItsPictureIsTakenWithoutOneAndStillEnds) {
  snapshots_.Append(9, Bytes{0xFF, 0xD8, 0xFF, 0xD9}); // an earlier snapshot's picture
  // A Failed reply leaves the event without a picture, even though an older block is in the
  // buffer.
  Run(command::TakeSnapshot{}, [this] {
    if (device_.Count() >= 4) state_.replyState.store(ReplyState::Failed);
  });
  EXPECT_EQ(events_.snapshot, nullptr);
  EXPECT_EQ(events_.events,
            (std::vector<std::string>{"snapshot began", "snapshot taken without picture",
                                      "snapshot ended"}));
}

TEST_F(CameraCommands, TheSnapshotWaitsForNoAnswerAndTheCounterAdvancesWithEach) {
  Run(command::TakeSnapshot{}, AnswerSnapshot());
  Run(command::TakeSnapshot{}, AnswerSnapshot());
  EXPECT_EQ(events_.proposedNames.size(), 2u);
  // substr keeps the name's last six characters: the second snapshot's counter and the extension.
  EXPECT_EQ(events_.proposedNames.back().substr(events_.proposedNames.back().size() - 6), "_2.jpg");
  EXPECT_EQ(state_.snapshotCounter.load(), 2);
  EXPECT_EQ(events_.events.back(), "snapshot ended");
}

TEST_F(CameraCommands, TheCounterStopsAtItsEndAndLaterSnapshotsAreRefused) {
  struct Case {
    uint16_t before, after;
    bool refused;
  };
  // Traced: 65532 becomes 65533 and is saved; 65533 becomes 65534 and is refused; at 65534 the
  // counter stays, and every later snapshot is refused too.
  state_.snapshotCounter = 65532;
  for (const Case& c : {Case{65532, 65533, false}, Case{65533, 65534, true},
                        Case{65534, 65534, true}, Case{65534, 65534, true}}) {
    ASSERT_EQ(state_.snapshotCounter.load(), c.before);
    device_.Clear();
    events_.events.clear();
    events_.proposedNames.clear();
    Run(command::TakeSnapshot{}, AnswerSnapshot());
    // The request goes out with parameter 1 in every case, even when the save is refused, so the
    // parameter is not the counter.
    EXPECT_EQ(device_.Settled(4), Header(PacketCode::TakeSnapshot, 1));
    EXPECT_EQ(state_.snapshotCounter.load(), c.after);
    if (c.refused) {
      EXPECT_EQ(events_.events,
                (std::vector<std::string>{"snapshot began", "snapshot taken",
                                          "snapshot counter full", "snapshot ended"}));
      EXPECT_TRUE(events_.proposedNames.empty());
    } else {
      EXPECT_EQ(events_.events,
                (std::vector<std::string>{"snapshot began", "snapshot taken", "snapshot ended"}));
      EXPECT_EQ(events_.proposedNames.size(), 1u);
    }
  }
}

// ---- Paced sending ----

TEST_F(CameraCommands, ThirtyThreeBytesGoAsOneChunkOf32AndOneOf1PacedAtTheDevice) {
  Bytes data(33);
  // Distinct byte values from 0xA0 upward make any reordering or loss show in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
  std::vector<int> bar;
  // Each pause with the bytes the device holds by then. Nothing is written during a pause, so
  // the device's count settles at what was written before it; it is waited for up to the count
  // that pause should see.
  const std::vector<std::pair<int, size_t>> expectedPauses = {{100, 4}, {20, 36}, {20, 37}};
  std::vector<std::pair<int, size_t>> pauses;
  const auto notedPause = [&](int ms) {
    const size_t next = pauses.size();
    const size_t due = next < expectedPauses.size() ? expectedPauses[next].second : 0;
    test::WaitUntil([&] { return device_.Count() >= due; });
    // The 10 ms let a byte written too early arrive before the count is noted, so it shows up as a
    // wrong count.
    std::this_thread::sleep_for(milliseconds(10));
    pauses.push_back({ms, device_.Count()});
    return RealSleep(ms);
  };
  const auto start = steady_clock::now();
  const UploadPacing pacing{state_.deviceMemoryFull, notedPause, [&](int p) { bar.push_back(p); }};
  EXPECT_EQ(SendPaced(port_, data.data(), data.size(), pacing), UploadOutcome::Sent);

  // After 0xF8 0x27 comes the length, 33 as 0x21 0x00, low byte first.
  EXPECT_EQ(device_.Settled(37), Concat({0xF8, 0x27, 0x21, 0x00}, data));
  EXPECT_EQ(pauses, expectedPauses);
  // No byte can come before the pauses in front of it have passed.
  EXPECT_GE(device_.ArrivalOf(4) - start, milliseconds(100));
  EXPECT_GE(device_.ArrivalOf(36) - start, milliseconds(120));
  // 32 of 33 bytes is about 96.97 percent, reported as 96. The bar starts at 0 only once data
  // goes.
  EXPECT_EQ(bar, (std::vector<int>{0, 96, 100}));
}

TEST_F(CameraCommands, MemoryFullDuringTheHeaderPauseWithholdsTheData) {
  Bytes data(70, 0x55);
  std::vector<int> bar;
  const auto fullWhileWaiting = [this](int ms) {
    // The flag turns true during the header pause. SendPaced then sends no data, and the empty bar
    // shows that not even the opening 0 is reported.
    state_.deviceMemoryFull = true;
    return RealSleep(ms);
  };
  const UploadPacing pacing{state_.deviceMemoryFull, fullWhileWaiting,
                            [&](int p) { bar.push_back(p); }};
  EXPECT_EQ(SendPaced(port_, data.data(), data.size(), pacing), UploadOutcome::MemoryFull);
  EXPECT_EQ(device_.Settled(4), (Bytes{0xF8, 0x27, 70, 0x00}));
  EXPECT_TRUE(bar.empty());
}

TEST_F(CameraCommands, AVanishedDeviceStopsTheSendingAtTheFirstFailedWrite) {
  Bytes data(100, 0x33);
  int writesAfterClose = 0;
  const auto vanish = [&](int ms) {
    // The first pause is the header pause. Closing there makes the first chunk write fail, and any
    // later pause would be counted.
    if (port_.PortOpen()) port_.Close();
    else ++writesAfterClose;
    return RealSleep(ms);
  };
  const UploadPacing pacing{state_.deviceMemoryFull, vanish, [](int) {}};
  EXPECT_EQ(SendPaced(port_, data.data(), data.size(), pacing), UploadOutcome::WriteFailed);
  EXPECT_EQ(writesAfterClose, 0) << "no pause after a failed chunk";
  EXPECT_EQ(device_.Settled(4), (Bytes{0xF8, 0x27, 100, 0x00}));
}

// ---- Upload ----

TEST_F(CameraCommands, UploadSendsTheJpegAndReportsItDone) {
  const Bytes jpeg = UploadPicture();
  ASSERT_GT(jpeg.size(), 32u);

  RunUpload(jpeg);

  // Two length bytes, low byte first, as in the paced test; this test builds only two, so it holds
  // for pictures under 65536 bytes.
  const Bytes size{static_cast<uint8_t>(jpeg.size()), static_cast<uint8_t>(jpeg.size() >> 8)};
  EXPECT_EQ(device_.Settled(4 + jpeg.size()), Concat(Concat({0xF8, 0x27}, size), jpeg));
  ASSERT_GE(events_.progress.size(), 3u);
  EXPECT_EQ(events_.progress.front(), 0);
  // The last entry is left out because the bar is reset to 0 at the end; every entry before it
  // must not go backwards.
  EXPECT_TRUE(std::is_sorted(events_.progress.begin(), events_.progress.end() - 1));
  EXPECT_EQ(std::vector<int>(events_.progress.end() - 3, events_.progress.end()),
            (std::vector<int>{100, 100, 0}));
  EXPECT_EQ(events_.events, (std::vector<std::string>{"upload sent", "upload ended"}));
  EXPECT_EQ(state_.replyState.load(), ReplyState::Done);
}

TEST_F(CameraCommands, UploadOfNothingOnlyEndsTheUpload) {
  RunUpload({});
  EXPECT_TRUE(device_.Settled(0).empty());
  EXPECT_TRUE(events_.progress.empty());
  EXPECT_EQ(events_.events, (std::vector<std::string>{"upload ended"}));
}

TEST_F(CameraCommands, UploadToAFullDeviceSendsOnlyTheHeaderAndSaysNothing) {
  state_.deviceMemoryFull = true;
  RunUpload(UploadPicture());
  const Bytes received = device_.Settled(4);
  ASSERT_EQ(received.size(), 4u);
  // Only the first two bytes are compared, because the length depends on the encoder's output.
  EXPECT_EQ(Bytes(received.begin(), received.begin() + 2), (Bytes{0xF8, 0x27}));
  EXPECT_TRUE(events_.progress.empty());
  EXPECT_EQ(events_.events, (std::vector<std::string>{"upload ended"}));
}

// The connection's end tells the user that the device has gone; the upload itself reports
// nothing, and never success.
TEST_F(CameraCommands, UploadToAVanishedDeviceEndsQuietlyAndNeverReportsSuccess) {
  sleep_ = [this](int ms) {
    // The port closes during the header pause, before any chunk is written, so the bar never shows
    // more than 0 and no upload sent event comes.
    if (ms == timing::kUploadHeaderPauseMs) port_.Close();
    return RealSleep(ms);
  };
  RunUpload(UploadPicture());
  EXPECT_EQ(device_.Settled(4).size(), 4u);
  EXPECT_EQ(events_.progress, (std::vector<int>{0, 0}));
  EXPECT_EQ(events_.events, (std::vector<std::string>{"upload ended"}));
}

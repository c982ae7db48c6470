// Live view, snapshot and upload as the device and the user see them: the bytes on a virtual
// port with their pacing, the progress bar, the button sets, the boxes and the snapshot hand-over.
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "protocol/CommandProcedures.h"
#include "protocol/UploadPicture.h"
#include "render/JpegCodec.h"
#include "sim/VirtualPort.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

using namespace std::chrono;
using namespace vexa;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kPortNumber = 3;

// The device end: every byte the host wrote, with the time it arrived.
class DeviceEnd {
public:
  explicit DeviceEnd(sim::VirtualPort& port) : port_(port), reader_([this] { ReadLoop(); }) {}
  ~DeviceEnd() {
    stop_ = true;
    reader_.join();
  }

  Bytes Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }
  steady_clock::time_point ArrivalOf(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_.at(index);
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    bytes_.clear();
    arrivals_.clear();
  }
  // Waits until count bytes came (or the patience ran out) and a little longer for any beyond
  // them, then gives everything received.
  Bytes Settled(size_t count) const {
    test::WaitUntil([&] { return Count() >= count; });
    std::this_thread::sleep_for(milliseconds(100));
    return Received();
  }

private:
  void ReadLoop() {
    uint8_t chunk[256];
    while (!stop_) {
      const int n = port_.Read(chunk, sizeof chunk, 5);
      if (n <= 0) continue;
      const auto now = steady_clock::now();
      std::lock_guard<std::mutex> lock(mutex_);
      bytes_.insert(bytes_.end(), chunk, chunk + n);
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

class FakeUi : public CommandUi {
public:
  void SetProgress(int value) override { Locked([&] { progress.push_back(value); }); }
  void ApplyButtons(ButtonSet set) override {
    Locked([&] { events.push_back(set == ButtonSet::Busy ? "busy" : "ready"); });
  }
  void SetControlEnabled(Control control, bool enabled) override {
    if (control == Control::CameraBtn)
      Locked([&] { events.push_back(enabled ? "camera on" : "camera off"); });
  }
  void SetConnected(bool) override {}
  void ClearRows() override {}
  void AddRow(const PictureRow&) override {}
  void RemoveRow(int) override {}
  int SelectedRow() override { return -1; }
  int RowCount() override { return 0; }
  std::optional<FileDialogResult> ChoosePictureFile() override { return pictureChoice; }
  std::optional<std::string> ChooseSnapshotFile(const std::string& proposedName) override {
    Locked([&] { proposedNames.push_back(proposedName); });
    return snapshotChoice;
  }
  void ShowUploadPreview(const TBitmap& source) override {
    Locked([&] { previews.push_back({source.Width(), source.Height()}); });
  }

  std::optional<FileDialogResult> pictureChoice;
  std::optional<std::string> snapshotChoice;
  std::vector<int> progress;
  std::vector<std::string> events;
  std::vector<std::string> proposedNames;
  std::vector<std::pair<int, int>> previews;

private:
  template <typename F>
  void Locked(F&& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    change();
  }
  std::mutex mutex_;
};

bool RealSleep(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
  return true;
}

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
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  static void TearDownTestSuite() { app_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(virtualPort_.Ok());
    ASSERT_TRUE(port_.Open(kPortNumber, 3));
  }

  // Runs work on a worker thread while the window thread's hand-overs are carried out here;
  // onTick runs on every turn of that loop.
  void RunOnWorker(const std::function<void()>& work, const std::function<void()>& onTick = {}) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    while (!done) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (onTick) onTick();
      std::this_thread::sleep_for(milliseconds(1));
    }
    worker.join();
    QCoreApplication::processEvents();
  }
  void Run(void (CommandProcedures::*procedure)(), const std::function<void()>& onTick = {}) {
    RunOnWorker([&] { (procedures_.*procedure)(); }, onTick);
  }
  // Answers the snapshot request as soon as the device has it.
  std::function<void()> AnswerSnapshot() {
    return [this] {
      if (device_.Count() >= 4) state_.replyState.store(ReplyState::Done);
    };
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const BoxRequest& box : dialogs_.Boxes()) texts.push_back(box.text);
    return texts;
  }
  std::string WriteUploadSource(const std::string& name) {
    TBitmap source(40, 30);
    source.Canvas().brushColor = clGreen;
    source.Canvas().FillRect({0, 0, 40, 30});
    TMemoryStream jpeg;
    EXPECT_TRUE(EncodeJpegStream(source, jpeg));
    folder_.WriteFile(name, std::string(jpeg.Bytes().begin(), jpeg.Bytes().end()));
    return folder_ / name;
  }

  test::TempFolder folder_;
  test::ScopedEnv portDir_{"VEXA_PORT_DIR", folder_.Path().c_str()};
  sim::VirtualPort virtualPort_{folder_.Path(), kPortNumber};
  DeviceEnd device_{virtualPort_};
  ReceiveBuffer receiveBuffer_;
  TCriticalSection receiveLock_;
  SerialPort port_{receiveBuffer_, receiveLock_};
  DeviceState state_;
  CommandRequestSlot request_{ReqNone};
  FakeUi ui_;
  WindowThread window_;
  ScriptedDialogs dialogs_;
  DeviceBoxes boxes_{window_, dialogs_, [](int n) { return QString("Message %1").arg(n); }};
  PictureTable pictureTable_;
  ImageBuffer downloaded_;
  std::string cacheFolder_;
  SnapshotState snapshot_;
  std::function<bool(int)> sleep_ = RealSleep;
  CommandProcedures procedures_{{port_, state_, request_, ui_, boxes_, pictureTable_, downloaded_,
                                 cacheFolder_, snapshot_, [this](int ms) { return sleep_(ms); }}};

private:
  static inline int argc_ = 1;
  static inline char arg0_[] = "camera_commands_test";
  static inline char* argv_[] = {arg0_, nullptr};
  static inline std::unique_ptr<QGuiApplication> app_;
};

} // namespace

// ---- Live view ----

// Promptly: the procedure polls every 100 ms, and the poll under way when the stop is stored (or
// one begun just before) is its last.
TEST_F(CameraCommands, LiveViewStreamsUntilTheRequestChangesThenStopsItPromptly) {
  request_ = ReqLiveView;
  std::atomic<bool> stopStored{false};
  std::vector<int> polls;
  size_t pollsBeforeStop = 0;
  sleep_ = [&](int ms) {
    if (!stopStored) pollsBeforeStop = polls.size() + 1;
    polls.push_back(ms);
    return RealSleep(ms);
  };
  Run(&CommandProcedures::LiveView, [&] {
    if (device_.Count() >= 4 && !stopStored) {
      std::this_thread::sleep_for(milliseconds(250));
      EXPECT_EQ(device_.Count(), 4u) << "nothing but LiveStart while the request stays";
      request_ = ReqLiveViewStop;
      stopStored = true;
    }
  });
  EXPECT_LE(polls.size(), pollsBeforeStop + 1);
  EXPECT_EQ(polls, std::vector<int>(polls.size(), 100));
  EXPECT_EQ(device_.Settled(8),
            Concat(Header(PacketCode::LiveStart), Header(PacketCode::LiveStop)));
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"busy", "camera on"}));
}

TEST_F(CameraCommands, AKeyRequestStoredOverLiveViewEndsItWithoutSendingTheKey) {
  request_ = ReqLiveView;
  Run(&CommandProcedures::LiveView, [&] {
    if (device_.Count() >= 4) request_ = ReqKeyUp;
  });
  EXPECT_EQ(device_.Settled(8),
            Concat(Header(PacketCode::LiveStart), Header(PacketCode::LiveStop)));
}

TEST_F(CameraCommands, LiveViewOfAStoppingThreadReturnsAtOnceWithoutLiveStop) {
  request_ = ReqLiveView;
  sleep_ = [](int) { return false; };
  Run(&CommandProcedures::LiveView);
  EXPECT_EQ(device_.Settled(4), Header(PacketCode::LiveStart));
}

// ---- Snapshot ----

TEST_F(CameraCommands, TheFirstSnapshotIsNamedWithTodayAndCounterOneAndItsSaveIsHandedOver) {
  dialogs_.QueueBoxAnswer(BoxAnswer::Ok);
  ui_.snapshotChoice = folder_ / "chosen.jpg";
  Run(&CommandProcedures::Snapshot, AnswerSnapshot());

  const QDate today = QDate::currentDate();
  const std::string name = "P" + std::to_string(today.year()) + std::to_string(today.month()) +
                           std::to_string(today.day()) + "_1";
  EXPECT_EQ(device_.Settled(4), Header(PacketCode::TakeSnapshot, 1));
  EXPECT_EQ(state_.snapshotCounter.load(), 1);
  EXPECT_EQ(snapshot_.names[1], name);
  EXPECT_EQ(ui_.proposedNames, std::vector<std::string>{name + ".jpg"});
  ASSERT_EQ(dialogs_.Boxes().size(), 1u);
  EXPECT_EQ(dialogs_.Boxes()[0].caption, "Warning");
  EXPECT_EQ(dialogs_.Boxes()[0].text, "Message 16");
  EXPECT_EQ(dialogs_.Boxes()[0].buttons, BoxButtons::OkCancel);
  EXPECT_TRUE(snapshot_.saveRequested.load());
  EXPECT_EQ(snapshot_.savePath, folder_ / "chosen.jpg");
  EXPECT_FALSE(snapshot_.busy.load());
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"busy", "ready"}));
}

TEST_F(CameraCommands, DecliningTheSaveLeavesNoSaveRequestButTheNameStays) {
  struct Case {
    BoxAnswer answer;
    std::optional<std::string> file;
    size_t fileDialogs;
  };
  for (const Case& c : {Case{BoxAnswer::Cancel, folder_ / "x.jpg", 0},
                        Case{BoxAnswer::Ok, std::nullopt, 1}}) {
    ui_.proposedNames.clear();
    device_.Clear();
    dialogs_.QueueBoxAnswer(c.answer);
    ui_.snapshotChoice = c.file;
    const uint16_t counter = static_cast<uint16_t>(state_.snapshotCounter.load() + 1);
    Run(&CommandProcedures::Snapshot, AnswerSnapshot());
    EXPECT_EQ(ui_.proposedNames.size(), c.fileDialogs);
    EXPECT_FALSE(snapshot_.saveRequested.load());
    EXPECT_EQ(snapshot_.savePath, "");
    EXPECT_FALSE(snapshot_.names[counter].empty());
    EXPECT_FALSE(snapshot_.busy.load());
  }
}

TEST_F(CameraCommands, TheCounterStopsAtTheLastNameSlotAndLaterSnapshotsAreRefused) {
  struct Case {
    uint16_t before, after;
    bool refused;
  };
  state_.snapshotCounter = 65532;
  for (const Case& c : {Case{65532, 65533, false}, Case{65533, 65534, true},
                        Case{65534, 65534, true}, Case{65534, 65534, true}}) {
    ASSERT_EQ(state_.snapshotCounter.load(), c.before);
    device_.Clear();
    dialogs_.ClearAsks();
    dialogs_.QueueBoxAnswer(BoxAnswer::Cancel);
    Run(&CommandProcedures::Snapshot, AnswerSnapshot());
    EXPECT_EQ(device_.Settled(4), Header(PacketCode::TakeSnapshot, 1));
    EXPECT_EQ(state_.snapshotCounter.load(), c.after);
    ASSERT_EQ(dialogs_.Boxes().size(), 1u);
    if (c.refused) {
      EXPECT_EQ(dialogs_.Boxes()[0].text, "Image Buffer Full!!");
      EXPECT_EQ(dialogs_.Boxes()[0].icon, BoxIcon::Error);
    } else {
      EXPECT_EQ(dialogs_.Boxes()[0].caption, "Warning");
      EXPECT_FALSE(snapshot_.names[c.after].empty());
    }
    EXPECT_FALSE(snapshot_.busy.load());
  }
  EXPECT_TRUE(snapshot_.names[65534].empty());
  EXPECT_EQ(snapshot_.names.size(), static_cast<size_t>(SnapshotState::kNameSlots));
}

// ---- Paced sending ----

TEST_F(CameraCommands, ThirtyThreeBytesGoAsOneChunkOf32AndOneOf1PacedAtTheDevice) {
  Bytes data(33);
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
    std::this_thread::sleep_for(milliseconds(10));
    pauses.push_back({ms, device_.Count()});
    return RealSleep(ms);
  };
  const auto start = steady_clock::now();
  const UploadPacing pacing{state_.deviceMemoryFull, notedPause, [&](int p) { bar.push_back(p); }};
  EXPECT_EQ(SendPaced(port_, data.data(), data.size(), pacing), UploadOutcome::Sent);

  EXPECT_EQ(device_.Settled(37), Concat({0xF8, 0x27, 0x21, 0x00}, data));
  EXPECT_EQ(pauses, expectedPauses);
  // No byte can come before the pauses in front of it have passed.
  EXPECT_GE(device_.ArrivalOf(4) - start, milliseconds(100));
  EXPECT_GE(device_.ArrivalOf(36) - start, milliseconds(120));
  EXPECT_EQ(bar, (std::vector<int>{0, 96, 100}));
}

TEST_F(CameraCommands, MemoryFullDuringTheHeaderPauseWithholdsTheData) {
  Bytes data(70, 0x55);
  std::vector<int> bar;
  const auto fullWhileWaiting = [this](int ms) {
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

TEST_F(CameraCommands, UploadSendsTheFittedJpegAndReportsItDone) {
  const std::string path = WriteUploadSource("green.jpg");
  ui_.pictureChoice = FileDialogResult{path, 1};
  TBitmap source;
  ASSERT_TRUE(DecodeJpegFile(source, path));
  const TMemoryStream expected = ComposeUploadPicture(source);
  ASSERT_GT(expected.Size(), 32u);

  Run(&CommandProcedures::Upload);

  const Bytes size{static_cast<uint8_t>(expected.Size()), static_cast<uint8_t>(expected.Size() >> 8)};
  EXPECT_EQ(device_.Settled(4 + expected.Size()),
            Concat(Concat({0xF8, 0x27}, size), expected.Bytes()));
  ASSERT_GE(ui_.progress.size(), 3u);
  EXPECT_EQ(ui_.progress.front(), 0);
  EXPECT_TRUE(std::is_sorted(ui_.progress.begin(), ui_.progress.end() - 1));
  EXPECT_EQ(std::vector<int>(ui_.progress.end() - 3, ui_.progress.end()), (std::vector<int>{100, 100, 0}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Message 12"});
  EXPECT_EQ(dialogs_.Boxes()[0].icon, BoxIcon::Information);
  EXPECT_EQ(ui_.previews, (std::vector<std::pair<int, int>>{{40, 30}}));
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"busy", "camera off", "ready", "camera on"}));
  EXPECT_EQ(state_.replyState.load(), ReplyState::Done);
}

TEST_F(CameraCommands, UploadWithoutAReadablePictureSendsNothing) {
  const std::string jpeg = WriteUploadSource("picture.jpg");
  struct Case {
    std::optional<FileDialogResult> choice;
    std::vector<std::string> boxes;
  };
  for (const Case& c : {Case{std::nullopt, {}},
                        Case{FileDialogResult{jpeg, 2}, {"Message 11"}},
                        Case{FileDialogResult{folder_ / "missing.jpg", 1}, {"Message 11"}}}) {
    dialogs_.ClearAsks();
    ui_.events.clear();
    ui_.pictureChoice = c.choice;
    Run(&CommandProcedures::Upload);
    EXPECT_TRUE(device_.Settled(0).empty());
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_TRUE(ui_.progress.empty());
    EXPECT_TRUE(ui_.previews.empty());
    EXPECT_EQ(ui_.events, (std::vector<std::string>{"busy", "camera off", "ready", "camera on"}));
  }
}

TEST_F(CameraCommands, UploadToAFullDeviceSendsOnlyTheHeaderAndSaysNothing) {
  state_.deviceMemoryFull = true;
  ui_.pictureChoice = FileDialogResult{WriteUploadSource("green.jpg"), 1};
  Run(&CommandProcedures::Upload);
  const Bytes received = device_.Settled(4);
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(Bytes(received.begin(), received.begin() + 2), (Bytes{0xF8, 0x27}));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(ui_.progress.empty());
  EXPECT_EQ(ui_.events.back(), "camera on");
}

// The connection's end tells the user that the device has gone; the upload itself reports
// nothing, and never success.
TEST_F(CameraCommands, UploadToAVanishedDeviceEndsQuietlyAndNeverReportsSuccess) {
  ui_.pictureChoice = FileDialogResult{WriteUploadSource("green.jpg"), 1};
  sleep_ = [this](int ms) {
    if (ms == kUploadHeaderPauseMs) port_.Close();
    return RealSleep(ms);
  };
  Run(&CommandProcedures::Upload);
  EXPECT_EQ(device_.Settled(4).size(), 4u);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(ui_.progress, (std::vector<int>{0, 0}));
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"busy", "camera off", "ready", "camera on"}));
}

// The program against a misbehaving microscope: a device that vanishes and returns, stalls,
// garbage and unasked packets on the line, overlong lists, oversized blocks and undecodable live
// frames. Nothing crashes or hangs, no picture is lost, and the program recovers without a
// restart. Also: System.ini killed in the middle of a write-back is never half-written.
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "pictures/BmpFile.h"
#include "os/IniFile.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"
#include "tests/support/WireRecord.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

constexpr const char* kLiveStart = "F8 29 00 00";
constexpr const char* kLiveStop = "F8 2A 00 00";
constexpr const char* kProbeAnswer = "F8 91 00 00";

struct Faulty : MicroscopeHarness {
  explicit Faulty(sim::SimConfig config) : MicroscopeHarness(config) {
    EXPECT_TRUE(Connect());
    EXPECT_EQ(LastBox(), Message(message::Connected));
  }

  MainWindow& Window() { return vexa.Window(); }
  QPushButton& DownloadButton() { return Button(Window(), "DownloadBtn"); }
  QTreeWidget& List() { return Widget<QTreeWidget>(Window(), "ListView1"); }
  std::string LastBox() { return Boxes().empty() ? std::string() : Boxes().back().text; }
  bool Sent(const std::string& packet) {
    const auto packets = HostPackets(wireLog);
    return std::find(packets.begin(), packets.end(), packet) != packets.end();
  }
  // Waits until the device has received the packet.
  bool WaitUntilSent(const std::string& packet) {
    return ProcessEventsUntil([&] { return Sent(packet); });
  }
  bool PortOpen() { return Window().Session().PortOpen(); }

  // Clicks Download and waits until it ends, with its box or quietly; true when it ended.
  // This download is where the fault strikes, and none of the faults touches the short list:
  // when a loaded machine kept the list from arriving within its 1.1 s (Message 9), the fault
  // has not happened yet and Download is clicked again, at most three times in all.
  bool Download(milliseconds limit) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const size_t before = Boxes().size();
      DownloadButton().click();
      const bool ended = ProcessEventsUntil(
          [&] {
            return Boxes().size() > before ||
                   (EngineIdle() && !Window().State().shown.downloadFinished.load());
          },
          limit);
      if (!WaitUntilIdle() || !ended) return false;
      if (LastBox() != Message(message::NoPictureList)) break;
    }
    return true;
  }

  // The pieces the device sent after the first one of exactly n bytes, the transfer that a
  // fault cut after n bytes; -1 while there is none.
  int PiecesAfterCut(size_t n) {
    int after = -1;
    for (const WireChunk& chunk : ReadWireLog(wireLog)) {
      if (chunk.hostToDevice) continue;
      if (after >= 0) ++after;
      else if (chunk.bytes.size() == n) after = 0;
    }
    return after;
  }

  // A download of the three stored pictures that ends with Message 7 and their cache files.
  void ExpectCompleteDownload() {
    for (uint32_t number = 1; number <= 3; ++number) fs::remove(CacheFile(number));
    const size_t before = Boxes().size();
    DownloadButton().click();
    ASSERT_TRUE(WaitForBoxes(before + 1, seconds(40)));
    EXPECT_TRUE(WaitUntilIdle());
    EXPECT_EQ(LastBox(), Message(message::DownloadFinished));
    const std::vector<ListedPicture> downloaded = Window().Session().ListedPictures().Downloaded();
    ASSERT_EQ(downloaded.size(), 3u);
    for (uint32_t number = 1; number <= 3; ++number) {
      SCOPED_TRACE(number);
      EXPECT_TRUE(fs::exists(CacheFile(number)));
      const SharedBytes& data = downloaded[number - 1].jpeg;
      ASSERT_TRUE(data);
      QImage picture;
      EXPECT_TRUE(DecodeJpegBytes(picture, data->data(), data->size()));
      EXPECT_EQ(picture.width(), 320);
    }
  }

  // The device went away: exactly one box says so, and the window is in its disconnected state.
  void ExpectLost() {
    ASSERT_TRUE(ProcessEventsUntil([&] { return LossBoxes() > 0; }, seconds(20)));
    ProcessEventsFor(milliseconds(300));
    EXPECT_EQ(LossBoxes(), 1);
    EXPECT_EQ(Boxes().back().icon, BoxIcon::Error);
    EXPECT_FALSE(PortOpen());
    EXPECT_FALSE(Window().Connected());
    EXPECT_FALSE(Window().LiveViewOn());
    EXPECT_TRUE(Button(Window(), "ConnectBtn").isEnabled());
    for (const char* name :
         {"DownloadBtn", "UploadBtn", "DelBtn", "CameraBtn", "ZoomInBtn", "SnapShotBtn"})
      EXPECT_FALSE(Button(Window(), name).isEnabled()) << name;
  }
  int LossBoxes() {
    int losses = 0;
    for (const BoxRequest& box : Boxes())
      losses += box.text.find("The microscope was disconnected") == 0;
    return losses;
  }

  // Connects once the device is there again.
  void ConnectAgain() {
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return fs::exists(microscope->LinkPath()); }, seconds(20)));
    EXPECT_TRUE(Connect());
    EXPECT_EQ(LastBox(), Message(message::Connected));
    EXPECT_TRUE(PortOpen());
  }

  // Disconnects with the connect button, then connects again.
  void Reconnect() {
    ASSERT_TRUE(PortOpen());
    Button(Window(), "ConnectBtn").click();
    EXPECT_FALSE(PortOpen());
    EXPECT_TRUE(Connect());
    EXPECT_EQ(LastBox(), Message(message::Connected));
    EXPECT_TRUE(PortOpen());
  }

  void CameraOn() {
    Button(Window(), "CameraBtn").click();
    ASSERT_TRUE(ProcessEventsUntil([&] {
      const auto packets = HostPackets(wireLog);
      return std::count(packets.begin(), packets.end(), kLiveStart) > liveStarts_;
    }));
    ++liveStarts_;
  }

  // Waits until the preview has moved on to a new frame count times.
  bool FramesReachThePreview(int count) {
    const FrameRing& ring = *Window().State().rendering.frameRing;
    int last = ring.DisplayPosition(), moves = 0;
    return ProcessEventsUntil([&] {
      if (ring.DisplayPosition() != last) {
        last = ring.DisplayPosition();
        ++moves;
      }
      return moves >= count;
    });
  }

  std::string CacheFile(uint32_t number) {
    return Window().State().config.cacheFolder + std::to_string(number) + ".bmp";
  }

private:
  long liveStarts_ = 0;
};

sim::SimConfig WithFault(void (*apply)(sim::SimConfig&)) {
  sim::SimConfig config;
  config.pictures = 3;
  apply(config);
  return config;
}

} // namespace

// The half picture left by the vanishing never counts as downloaded; once the device is back,
// one click connects and the download is complete.
TEST(Faults, ADeviceVanishingMidDownloadEndsTheConnectionAndIsFoundAgain) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.vanishAfter = 500;
    c.returnMs = 1000;
  }));
  run.DownloadButton().click();
  run.ExpectLost();
  EXPECT_NE(run.LastBox(), run.Message(message::DownloadFinished));
  EXPECT_EQ(run.Window().Session().ListedPictures().Downloaded().size(), 0u);
  run.ConnectAgain();
  run.ExpectCompleteDownload();
}

// The upload stops at the first write that fails and reports no success; the device, which
// lost the picture, is found again and still holds its three pictures.
TEST(Faults, ADeviceVanishingMidUploadEndsTheConnectionAndIsFoundAgain) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.vanishAfter = 2000;
    c.returnMs = 1000;
  }));
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{run.vexa.work / "Startup.bmp", 2});
  QPushButton& upload = Button(run.Window(), "UploadBtn");
  upload.click();
  run.ExpectLost();
  EXPECT_TRUE(ProcessEventsUntil([&] { return run.EngineIdle(); }, seconds(10)));
  ProcessEventsFor(milliseconds(300));
  EXPECT_EQ(run.LossBoxes(), 1);
  EXPECT_NE(run.LastBox(), run.Message(message::UploadFinished));
  EXPECT_FALSE(upload.isEnabled());
  EXPECT_EQ(run.microscope->PictureCount(), 3u);
  run.ConnectAgain();
  run.ExpectCompleteDownload();
}

// Live view while the device vanishes: the camera goes off with the connection; after the
// device is back (at once or after a while), one click connects and the stream works again.
TEST(Faults, ADeviceVanishingDuringLiveViewEndsTheConnectionAndIsFoundAgain) {
  for (const auto wait : {milliseconds(0), milliseconds(6000)}) {
    SCOPED_TRACE(wait.count());
    Faulty run(WithFault([](sim::SimConfig& c) {
      c.vanishAfter = 500;
      c.returnMs = 1000;
    }));
    run.CameraOn();
    run.ExpectLost();
    EXPECT_TRUE(run.List().isEnabled());
    ProcessEventsFor(wait);
    run.ConnectAgain();
    run.CameraOn();
    EXPECT_TRUE(run.FramesReachThePreview(3));
  }
}

// A killed simulator (its end of the port closed, as an unplugged cable closes the device) is
// noticed in whatever the program is doing; a new one on the same port is connected with one
// click and serves a complete download.
TEST(Faults, AKilledSimulatorDuringLiveViewEndsTheConnection) {
  Faulty run(WithFault([](sim::SimConfig&) {}));
  run.CameraOn();
  ASSERT_TRUE(run.FramesReachThePreview(2));
  run.KillMicroscope();
  run.ExpectLost();
  EXPECT_TRUE(run.List().isEnabled());
  run.StartMicroscopeAgain();
  run.ConnectAgain();
  run.ExpectCompleteDownload();
}

TEST(Faults, AKilledSimulatorDuringADownloadEndsItWithoutAnyHalfPicture) {
  Faulty run(WithFault([](sim::SimConfig& c) { c.lineRate = true; }));
  run.DownloadButton().click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return run.Sent("01 00 00 00"); }, seconds(10)));
  run.KillMicroscope();
  run.ExpectLost();
  ASSERT_TRUE(ProcessEventsUntil([&] { return run.EngineIdle(); }, seconds(10)));
  ProcessEventsFor(milliseconds(1500)); // a FillCache tick would end a finished download
  EXPECT_NE(run.LastBox(), run.Message(message::DownloadFinished));
  EXPECT_EQ(run.LossBoxes(), 1);
  // Whatever was kept arrived whole.
  const std::vector<ListedPicture> downloaded =
      run.Window().Session().ListedPictures().Downloaded();
  for (size_t i = 0; i < downloaded.size(); ++i) {
    const SharedBytes& data = downloaded[i].jpeg;
    QImage picture;
    EXPECT_TRUE(data && DecodeJpegBytes(picture, data->data(), data->size())) << i;
  }
  run.StartMicroscopeAgain();
  run.ConnectAgain();
  run.ExpectCompleteDownload();
}

// A deletion asked for after the device has gone sends nothing and changes neither the list nor
// the cache.
TEST(Faults, AKilledSimulatorBeforeADeleteLeavesTheListAndTheCache) {
  Faulty run(WithFault([](sim::SimConfig&) {}));
  run.ExpectCompleteDownload();
  run.KillMicroscope();
  run.ExpectLost();
  run.List().setCurrentItem(run.List().topLevelItem(0));
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Ok);
  const size_t asked = run.vexa.dialogs.Asks().size();
  // A delete too late for the disabled button and the list's closed menu: the list's Delete
  // triggered as the menu would.
  Action(run.Window(), "Delete1").trigger();
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return run.vexa.dialogs.Asks().size() > asked; }, seconds(5)));
  ASSERT_TRUE(ProcessEventsUntil([&] { return run.EngineIdle(); }, seconds(5)));
  ProcessEventsFor(milliseconds(200));
  EXPECT_EQ(run.List().topLevelItemCount(), 3);
  EXPECT_TRUE(fs::exists(run.CacheFile(1)));
  EXPECT_EQ(run.Window().Session().ListedPictures().Downloaded().size(), 3u);
  EXPECT_EQ(run.LossBoxes(), 1);
  run.StartMicroscopeAgain();
  run.ConnectAgain();
  run.ExpectCompleteDownload();
}

TEST(Faults, AStallLongerThanTheReplyWaitEndsTheCommandAndTheNextDownloadWorks) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.stallAfter = 500;
    c.stallMs = 6000;
  }));
  ASSERT_TRUE(run.Download(seconds(40)));
  // The stalled rest of the picture goes out before the next download starts.
  EXPECT_TRUE(ProcessEventsUntil([&] { return run.PiecesAfterCut(500) >= 1; }));
  run.ExpectCompleteDownload();
}

TEST(Faults, GarbageAndUnaskedPacketsBetweenAnswersLoseNoPicture) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.garbage = 300;
    c.deviceProbe = true;
    c.deviceProbeMs = 300;
    c.injectAck = true;
    c.injectDiscard = true;
  }));
  run.ExpectCompleteDownload();
  EXPECT_TRUE(run.WaitUntilSent(kProbeAnswer));
}

// Thousands of entries in one list: every one is a row, and the download goes on.
TEST(Faults, AListOfThousandsOfEntriesShowsEveryRowAndTheDownloadGoesOn) {
  Faulty run(WithFault([](sim::SimConfig& c) { c.listEntries = 5000; }));
  run.DownloadButton().click();
  MainWindow& window = run.Window();
  // The session may finish before the window has taken the list's event: wait for both.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return window.Session().ListedPictures().Downloaded().size() == 3 &&
           run.List().topLevelItemCount() == 5000;
  }));
  EXPECT_EQ(run.List().topLevelItem(4999)->text(0), "00005000.jpg");
}

TEST(Faults, OversizedBlocksLetTheDownloadEndAndTheDeviceStaysUsable) {
  Faulty run(WithFault([](sim::SimConfig& c) { c.oversizedBlocks = true; }));
  ASSERT_TRUE(run.Download(seconds(40)));
  for (const char* asked : {"01 00 00 00", "02 00 00 00", "03 00 00 00"})
    EXPECT_TRUE(run.WaitUntilSent(asked)) << asked;
  EXPECT_EQ(run.LastBox(), "These pictures could not be downloaded:\n"
                           "00000001.jpg: it did not arrive from the microscope\n"
                           "00000002.jpg: it did not arrive from the microscope\n"
                           "00000003.jpg: it did not arrive from the microscope");
  EXPECT_EQ(run.Window().Session().ListedPictures().Downloaded().size(), 0u);
  run.Reconnect();
}

TEST(Faults, UndecodableLiveFramesLeaveTheOthersReachingThePreview) {
  Faulty run(WithFault([](sim::SimConfig& c) { c.badFrames = true; }));
  run.CameraOn();
  EXPECT_TRUE(run.FramesReachThePreview(4));
}

namespace {

// Runs fn in a child process until it is killed; returns the child's id.
pid_t RunInChild(const std::function<void()>& fn) {
  const pid_t child = fork();
  if (child == 0) {
    fn();
    _exit(0);
  }
  return child;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

} // namespace

TEST(Faults, SystemIniKilledDuringWriteBackHoldsTheOldOrTheNewContent) {
  TempFolder folder;
  const std::string path = folder / "System.ini";
  std::string base;
  for (int i = 0; i < 400; ++i) base += "[Section" + std::to_string(i) + "]\nKey=some value\n";
  folder.WriteFile("System.ini", base);
  const std::string valueA(2000, 'a'), valueB(1500, 'b');
  const std::string contentA = IniFile::Replace(base, "Section200", "Key", valueA);
  const std::string contentB = IniFile::Replace(base, "Section200", "Key", valueB);
  folder.WriteFile("System.ini", contentA);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = RunInChild([&] {
      const IniFile ini(path);
      for (bool a = false;; a = !a) ini.WriteString("Section200", "Key", a ? valueA : valueB);
    });
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string now = FileBytes(path);
    ASSERT_TRUE(now == contentA || now == contentB) << now.size() << " bytes";
  }
}

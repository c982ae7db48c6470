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

#include "platform/Bitmap.h"
#include "platform/IniFile.h"
#include "render/JpegCodec.h"
#include "tests/support/MicroscopeHarness.h"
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
    EXPECT_EQ(LastBox(), Message(14));
  }

  TForm1& Form() { return vexa.Form(); }
  std::string LastBox() { return Boxes().empty() ? std::string() : Boxes().back().text; }
  bool Sent(const std::string& packet) {
    const auto packets = HostPackets(wireLog);
    return std::find(packets.begin(), packets.end(), packet) != packets.end();
  }
  // Waits until the device has received the packet.
  bool WaitUntilSent(const std::string& packet) {
    return ProcessEventsUntil([&] { return Sent(packet); });
  }
  bool PortOpen() { return Form().State().serial.serialPort.PortOpen(); }

  // Clicks Download and waits until it ends, with its box or quietly; true when it ended.
  bool Download(milliseconds limit) {
    const size_t before = Boxes().size();
    Form().DownloadBtn->click();
    const bool ended = ProcessEventsUntil(
        [&] {
          return Boxes().size() > before ||
                 (EngineIdle() && !Form().State().device.state.downloadFinished.load());
        },
        limit);
    return WaitUntilIdle() && ended;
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
    Form().DownloadBtn->click();
    ASSERT_TRUE(WaitForBoxes(before + 1, seconds(40)));
    EXPECT_TRUE(WaitUntilIdle());
    EXPECT_EQ(LastBox(), Message(7));
    ImageBuffer& downloaded = Form().State().device.downloadedPictures;
    ASSERT_EQ(downloaded.Count(), 3u);
    for (uint32_t number = 1; number <= 3; ++number) {
      SCOPED_TRACE(number);
      EXPECT_TRUE(fs::exists(CacheFile(number)));
      auto data = downloaded.DataAt(int(number) - 1);
      ASSERT_TRUE(data.has_value());
      TBitmap picture;
      EXPECT_TRUE(DecodeJpegStream(picture, *data));
      EXPECT_EQ(picture.Width(), 320);
    }
  }

  // Disconnects with the connect button, then connects again after the pause.
  void Reconnect(milliseconds pause = milliseconds(0)) {
    ASSERT_TRUE(PortOpen());
    Form().ConnectBtn->click();
    EXPECT_FALSE(PortOpen());
    ProcessEventsFor(pause);
    EXPECT_TRUE(Connect());
    EXPECT_EQ(LastBox(), Message(14));
    EXPECT_TRUE(PortOpen());
  }

  void CameraOn() {
    Form().CameraBtn->click();
    ASSERT_TRUE(ProcessEventsUntil([&] {
      const auto packets = HostPackets(wireLog);
      return std::count(packets.begin(), packets.end(), kLiveStart) > liveStarts_;
    }));
    ++liveStarts_;
  }

  // Waits until the preview has moved on to a new frame count times.
  bool FramesReachThePreview(int count) {
    const FrameRing& ring = *Form().State().rendering.frameRing;
    int last = ring.DisplayPosition(), moves = 0;
    return ProcessEventsUntil(
        [&] {
          if (ring.DisplayPosition() != last) {
            last = ring.DisplayPosition();
            ++moves;
          }
          return moves >= count;
        });
  }

  std::string CacheFile(uint32_t number) {
    return Form().State().config.cacheFolder + std::to_string(number) + ".bmp";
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

TEST(Faults, ADeviceVanishingMidDownloadIsFoundAgainAfterReconnecting) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.vanishAfter = 500;
    c.returnMs = 1000;
  }));
  ASSERT_TRUE(run.Download(seconds(40)));
  const std::string ended = run.LastBox();
  EXPECT_TRUE(ended == run.Message(14) || ended == run.Message(7)) << ended;
  run.Reconnect();
  run.ExpectCompleteDownload();
}

// The upload goes on into the void while the device is away and ends with its box; the device,
// which lost the picture, is found again and still holds its three pictures.
TEST(Faults, ADeviceVanishingMidUploadIsFoundAgainAfterReconnecting) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.vanishAfter = 2000;
    c.returnMs = 1000;
  }));
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{run.vexa.work / "Startup.bmp", 2});
  const size_t before = run.Boxes().size();
  run.Form().UploadBtn->click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1, seconds(90)));
  EXPECT_TRUE(
      ProcessEventsUntil([&] { return run.EngineIdle() && run.Form().ConnectBtn->isEnabled(); }));
  EXPECT_EQ(run.microscope->PictureCount(), 3u);
  run.Reconnect();
  run.ExpectCompleteDownload();
}

namespace {

// Live view while the device vanishes and returns: camera off, then disconnect, the pause, and
// connect again; the stream works again afterwards.
void LiveViewThroughAVanishing(milliseconds pauseBeforeConnecting) {
  Faulty run(WithFault([](sim::SimConfig& c) {
    c.vanishAfter = 500;
    c.returnMs = 1000;
  }));
  TForm1& form = run.Form();
  run.CameraOn();
  // The first frame takes the device away for a second; back, it streams no more.
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return run.PiecesAfterCut(500) >= 0 && !run.microscope->LiveOn(); }));
  form.CameraBtn->click();
  EXPECT_TRUE(run.WaitUntilSent(kLiveStop));
  EXPECT_TRUE(form.ListView1->isEnabled());
  EXPECT_FALSE(form.SnapShotBtn->isEnabled());
  run.Reconnect(pauseBeforeConnecting);
  run.CameraOn();
  EXPECT_TRUE(run.FramesReachThePreview(3));
}

} // namespace

// The half frame left by the vanishing is given up when the port is opened anew, so the probe
// answer of the reconnect is read as a packet, at once or later.
TEST(Faults, ADeviceVanishingDuringLiveViewIsFoundAgain) {
  for (const auto wait : {milliseconds(0), milliseconds(6000)}) {
    SCOPED_TRACE(wait.count());
    LiveViewThroughAVanishing(wait);
  }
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

TEST(Faults, AListOfMoreThan64EntriesShowsAtMost64RowsAndTheDownloadGoesOn) {
  Faulty run(WithFault([](sim::SimConfig& c) { c.listEntries = 70; }));
  run.Form().DownloadBtn->click();
  TForm1& form = run.Form();
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return form.State().device.downloadedPictures.Count() == 3; }));
  EXPECT_EQ(form.ListView1->topLevelItemCount(), 64);
}

TEST(Faults, OversizedBlocksLetTheDownloadEndAndTheDeviceStaysUsable) {
  Faulty run(WithFault([](sim::SimConfig& c) { c.oversizedBlocks = true; }));
  ASSERT_TRUE(run.Download(seconds(40)));
  for (const char* asked : {"01 00 00 00", "02 00 00 00", "03 00 00 00"})
    EXPECT_TRUE(run.WaitUntilSent(asked)) << asked;
  EXPECT_EQ(run.LastBox(), run.Message(7));
  EXPECT_EQ(run.Form().State().device.downloadedPictures.Count(), 0u);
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
  const std::string contentA = TIniFile::Replace(base, "Section200", "Key", valueA);
  const std::string contentB = TIniFile::Replace(base, "Section200", "Key", valueB);
  folder.WriteFile("System.ini", contentA);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = RunInChild([&] {
      const TIniFile ini(path);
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

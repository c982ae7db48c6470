// Nothing is lost to the timing of threads and timers: a remote key clicked at any moment of a
// live view reaches the device between LiveStop and LiveStart, a picture cut off mid-download
// costs only itself, and saving a snapshot leaves the downloaded pictures' cache files alone.
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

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

bool IsKey(const std::string& packet) {
  return packet.size() == 11 && packet.compare(0, 4, "F8 4") == 0 && packet[4] >= '1' &&
         packet[4] <= '8';
}

long CountOf(const std::vector<std::string>& packets, bool (*match)(const std::string&)) {
  return std::count_if(packets.begin(), packets.end(), match);
}

// The stream runs again: a LiveStart after the last key.
bool Streaming(const std::vector<std::string>& packets) {
  for (auto it = packets.rbegin(); it != packets.rend(); ++it) {
    if (*it == kLiveStart) return true;
    if (IsKey(*it)) return false;
  }
  return false;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(Races, EveryKeyClickedDuringLiveViewReachesTheDeviceWhileTheStreamIsStopped) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  MainWindow& window = run.vexa.Window();
  Button(window, "CameraBtn").click();
  long clicks = 0;
  for (const int delayMs : {0, 10, 30, 60, 100, 150, 250, 400}) {
    for (const char* key : {"ZoomInBtn", "ZoomOutBtn", "DownBtn"}) {
      SCOPED_TRACE(testing::Message() << delayMs << " ms, " << key);
      ASSERT_TRUE(
          ProcessEventsUntil([&] { return Streaming(HostPackets(run.wireLog)); }, seconds(10)));
      ProcessEventsFor(milliseconds(delayMs));
      Button(window, key).click();
      ++clicks;
      ASSERT_TRUE(ProcessEventsUntil(
          [&] { return CountOf(HostPackets(run.wireLog), IsKey) >= clicks; }, seconds(10)));
    }
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return Streaming(HostPackets(run.wireLog)); }, seconds(10)));
  const auto packets = HostPackets(run.wireLog);
  EXPECT_EQ(CountOf(packets, IsKey), clicks);
  bool streaming = false;
  for (size_t i = 0; i < packets.size(); ++i) {
    if (packets[i] == kLiveStart) {
      streaming = true;
    } else if (packets[i] == kLiveStop) {
      streaming = false;
    } else if (IsKey(packets[i])) {
      EXPECT_FALSE(streaming) << "key sent while streaming, packet " << i;
    }
  }
}

// The middle picture's block stops half-way and the device says nothing for seven seconds, then
// answers again: the first and third pictures are downloaded and shown, the second is named.
TEST(Races, APictureCutOffMidBlockCostsOnlyItself) {
  sim::SimConfig config;
  config.pictures = 3;
  config.cutOff = true;
  config.cutOffAt = 2;
  config.cutOffSilenceMs = 7000;
  MicroscopeHarness run(config);
  ASSERT_TRUE(run.Connect());
  MainWindow& window = run.vexa.Window();
  const size_t before = run.Boxes().size();
  Button(window, "DownloadBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1, seconds(60)));
  EXPECT_EQ(run.Boxes().back().text,
            "These pictures could not be downloaded:\n00000002.jpg: it did not arrive from the "
            "microscope");
  const std::vector<uint32_t> downloaded = window.Session().ListedPictures().DownloadedIds();
  ASSERT_EQ(downloaded.size(), 2u);
  EXPECT_EQ(PictureNumberOf(downloaded[0]), 1u);
  EXPECT_EQ(PictureNumberOf(downloaded[1]), 3u);
  const std::string cacheFolder = window.State().config.cacheFolder;
  EXPECT_TRUE(fs::exists(cacheFolder + "1.bmp"));
  EXPECT_FALSE(fs::exists(cacheFolder + "2.bmp"));
  EXPECT_TRUE(fs::exists(cacheFolder + "3.bmp"));
  ClickRow(Widget<QTreeWidget>(window, "ListView1"), 2);
  EXPECT_EQ(PictureNumberOf(window.State().shown.currentPictureId.load()), 3u);
}

// A snapshot whose live frame carries the number of a downloaded picture is saved without
// touching that picture's cache file.
TEST(Races, SavingASnapshotKeepsTheDownloadedPictureOfTheSameNumber) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  MainWindow& window = run.vexa.Window();
  QTreeWidget& list = Widget<QTreeWidget>(window, "ListView1");
  size_t boxes = run.Boxes().size();
  Button(window, "DownloadBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(boxes + 1, seconds(30)));
  ASSERT_EQ(run.Boxes().back().text, run.Message(message::DownloadFinished));
  const std::string cacheFile = window.State().config.cacheFolder + "2.bmp";
  const std::string cached = ReadAll(cacheFile);
  ASSERT_FALSE(cached.empty());

  const std::string saved = run.vexa.work / "snapshot.jpg";
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Ok);
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{saved, 1});
  Button(window, "CameraBtn").click();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return window.State().rendering.frameRing->DisplayPosition() > 1; }, seconds(10)));
  Button(window, "SnapShotBtn").click();
  // The stream stops at once and the snapshot is asked for over a second after the click; in
  // between, the last live frame's number is made the downloaded picture's.
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        const auto packets = HostPackets(run.wireLog);
        return std::find(packets.begin(), packets.end(), kLiveStop) != packets.end();
      },
      seconds(10)));
  ProcessEventsFor(milliseconds(300)); // frames already on the line are shown meanwhile
  window.State().shown.liveFrameId = MakePictureId(2, 0x05);
  ASSERT_TRUE(ProcessEventsUntil([&] { return fs::exists(saved); }, seconds(20)));

  EXPECT_EQ(ReadAll(cacheFile), cached);
  Button(window, "CameraBtn").click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return list.isEnabled(); }, seconds(5)));
  const std::string savedRow = run.vexa.work / "row2.jpg";
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{savedRow, 1});
  ClickRow(list, 1);
  EXPECT_EQ(PictureNumberOf(window.State().shown.currentPictureId.load()), 2u);
  Button(window, "SaveBtn").click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return fs::exists(savedRow); }, seconds(5)));
}

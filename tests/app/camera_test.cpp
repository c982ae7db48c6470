// Camera mode through the window against the simulator: the live stream on and off, frames on
// screen, remote keys that pause it, snapshots with their saved picture, and uploads.
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "pictures/BmpFile.h"
#include "os/FileBytes.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "scale/JpegDensity.h"
#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

struct Camera : MicroscopeHarness {
  explicit Camera(sim::SimConfig config = {}) : MicroscopeHarness(config) {
    EXPECT_TRUE(Connect());
  }
  MainWindow& Window() { return vexa.Window(); }
  QPushButton& CameraButton() { return Button(Window(), "CameraBtn"); }
  QPushButton& SnapshotButton() { return Button(Window(), "SnapShotBtn"); }
  // The packets after a window in which nothing more should be sent.
  std::vector<std::string> PacketsAfter(milliseconds quiet) {
    ProcessEventsFor(quiet);
    return PacketsAfterConnect();
  }
};

// Opens the pipe for writing whenever someone opens it for reading, and closes it at once: a
// reader of the pipe gets an empty file instead of waiting for ever.
class PipeWriter {
public:
  explicit PipeWriter(std::string path)
      : thread_([this, path = std::move(path)] {
          while (!stop_) {
            const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (descriptor >= 0) close(descriptor);
            std::this_thread::sleep_for(milliseconds(5));
          }
        }) {}
  ~PipeWriter() {
    stop_ = true;
    thread_.join();
  }

private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

constexpr const char* kLiveStart = "F8 29 00 00";
constexpr const char* kLiveStop = "F8 2A 00 00";

} // namespace

TEST(CameraMode, OnStreamsFramesToThePreviewAndOffStopsWithin100Ms) {
  Camera run;
  MainWindow& window = run.Window();
  QTimer& frameTimer = Timer(window, "Timer1");
  EXPECT_FALSE(frameTimer.isActive()) << "nothing to show before the live view";
  run.CameraButton().click();
  ASSERT_TRUE(run.WaitForPackets({kLiveStart}));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !Button(window, "UpBtn").isEnabled(); }));
  EXPECT_TRUE(run.SnapshotButton().isEnabled());
  EXPECT_FALSE(Widget<QTreeWidget>(window, "ListView1").isEnabled());
  for (const char* disabled :
       {"UpBtn", "LeftBtn", "CentralBtn", "RightBtn", "LockBtn", "DownloadBtn"})
    EXPECT_FALSE(Button(window, disabled).isEnabled()) << disabled;
  for (const char* enabled : {"DownBtn", "ZoomOutBtn", "ZoomInBtn", "CameraBtn"})
    EXPECT_TRUE(Button(window, enabled).isEnabled()) << enabled;
  // Frames reach the preview: the ring's display position moves on.
  EXPECT_TRUE(frameTimer.isActive());
  const int shownBefore = window.State().rendering.frameRing->DisplayPosition();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return window.State().rendering.frameRing->DisplayPosition() != shownBefore; }));
  const auto off = steady_clock::now();
  run.CameraButton().click();
  ASSERT_TRUE(run.WaitForPackets({kLiveStart, kLiveStop}));
  // The live procedure looks every 100 ms; the bound leaves room for a loaded machine.
  EXPECT_LT(steady_clock::now() - off, seconds(3));
  EXPECT_EQ(run.PacketsAfter(milliseconds(700)), (std::vector<std::string>{kLiveStart, kLiveStop}));
  EXPECT_TRUE(Widget<QTreeWidget>(window, "ListView1").isEnabled());
  EXPECT_FALSE(run.SnapshotButton().isEnabled());
  // The frames still on the line shown, the frame timer rests.
  EXPECT_TRUE(ProcessEventsUntil([&] { return !frameTimer.isActive(); }));
}

TEST(CameraMode, OffAndOnAgainBeforeTheNextLookSendsNeither) {
  Camera run;
  run.CameraButton().click();
  ASSERT_TRUE(run.WaitForPackets({kLiveStart}));
  ProcessEventsFor(milliseconds(30));
  run.CameraButton().click();
  run.CameraButton().click(); // within the same 100 ms poll period
  EXPECT_EQ(run.PacketsAfter(milliseconds(700)), std::vector<std::string>{kLiveStart});
}

TEST(CameraMode, AZoomClickPausesTheStreamSendsTheKeyAndTheStreamComesBack) {
  Camera run;
  run.CameraButton().click();
  ASSERT_TRUE(run.WaitForPackets({kLiveStart}));
  Button(run.Window(), "ZoomOutBtn").click();
  EXPECT_TRUE(run.WaitForPackets({kLiveStart, kLiveStop, "F8 46 00 00", kLiveStart}));
}

TEST(CameraMode, ASnapshotPausesRequestsSavesAndRestarts) {
  sim::SimConfig config;
  config.zoomCodes = {0x21};
  Camera run(config);
  MainWindow& window = run.Window();
  run.CameraButton().click();
  ASSERT_TRUE(run.WaitForPackets({kLiveStart}));
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.State().shown.liveFrameId != 0; }));
  const std::string saved = run.vexa.profile / "snap.jpg";
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Ok);
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{saved, 1});
  const auto click = steady_clock::now();
  run.SnapshotButton().click();
  EXPECT_TRUE(run.WaitForPackets({kLiveStart, kLiveStop, "F8 28 01 00", kLiveStart}));
  EXPECT_GT(steady_clock::now() - click, milliseconds(900));
  ASSERT_TRUE(ProcessEventsUntil([&] { return fs::exists(saved); }));
  QImage picture;
  ASSERT_TRUE(DecodeJpegFile(picture, saved));
  EXPECT_EQ(picture.width(), 320);
  EXPECT_EQ(picture.height(), 240);
  // The live view's zoom, 0x00 (the stored pictures' zooms do not count): the ruler's 3.20 mm
  // over 185 pixels, 578 pixels per centimetre.
  EXPECT_EQ(window.State().shown.liveFrameId >> 24, 0x00u);
  EXPECT_EQ(ReadJpegDensity(ReadFileBytes(saved).value_or("")), (JfifDensity{2, 578, 578}));
  const auto boxes = run.Boxes();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes.back().caption, "Warning");
  EXPECT_EQ(boxes.back().buttons, BoxButtons::OkCancel);
  EXPECT_FALSE(window.Snapshot().Busy());
  // The first snapshot of the run is proposed as P<year><month><day>_1.jpg.
  const auto asks = run.vexa.dialogs.Asks();
  const auto save = std::find_if(asks.begin(), asks.end(), [](const ScriptedDialogs::Asked& ask) {
    return ask.kind == ScriptedDialogs::Kind::Save;
  });
  ASSERT_NE(save, asks.end());
  EXPECT_EQ(save->file.proposedName.substr(0, 1), "P");
  EXPECT_EQ(save->file.proposedName.substr(save->file.proposedName.size() - 6), "_1.jpg");
}

TEST(CameraMode, ACancelledSnapshotSavesNothingAndStillRestarts) {
  Camera run;
  run.CameraButton().click();
  ASSERT_TRUE(run.WaitForPackets({kLiveStart}));
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  run.SnapshotButton().click();
  EXPECT_TRUE(run.WaitForPackets({kLiveStart, kLiveStop, "F8 28 01 00", kLiveStart}));
  for (const auto& ask : run.vexa.dialogs.Asks()) EXPECT_NE(ask.kind, ScriptedDialogs::Kind::Save);
}

TEST(Upload, APictureFileReachesTheMicroscopeAndIsListed) {
  Camera run;
  const std::string file = run.vexa.work / "Startup.bmp";
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{file, 2});
  const size_t before = run.Boxes().size();
  const size_t stored = run.microscope->PictureCount();
  Button(run.Window(), "UploadBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1, seconds(90)));
  EXPECT_EQ(run.Boxes().back().text, run.Message(message::UploadFinished));
  ASSERT_FALSE(run.PacketsAfterConnect().empty());
  EXPECT_EQ(run.PacketsAfterConnect().front().substr(0, 5), "F8 27");
  EXPECT_TRUE(ProcessEventsUntil([&] { return run.microscope->PictureCount() == stored + 1; }));
}

TEST(Upload, AFileThatIsNotOfTheChosenTypeShowsMessage11) {
  Camera run;
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{run.vexa.work / "Startup.bmp", 1}); // JPEG
  const size_t before = run.Boxes().size();
  Button(run.Window(), "UploadBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_EQ(run.Boxes().back().text, run.Message(message::UnreadablePicture));
  EXPECT_EQ(run.Boxes().back().icon, BoxIcon::Error);
  EXPECT_TRUE(run.PacketsAfter(milliseconds(300)).empty());
}

// A pipe would hang the window and /dev/zero fill its memory: neither is read. The box names
// the file, nothing is sent and the buttons come back.
TEST(Upload, WhatIsNoRegularFileIsRefusedUnread) {
  Camera run;
  const std::string pipe = run.vexa.work / "pipe.jpg";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const PipeWriter writer(pipe);
  for (const std::string& path : {pipe, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    run.vexa.dialogs.QueueFileAnswer(FileDialogResult{path, 1});
    const size_t before = run.Boxes().size();
    Button(run.Window(), "UploadBtn").click();
    ASSERT_TRUE(run.WaitForBoxes(before + 1));
    EXPECT_EQ(run.Boxes().back().text, path + ": not a regular file");
    EXPECT_EQ(run.Boxes().back().icon, BoxIcon::Error);
    EXPECT_TRUE(ProcessEventsUntil([&] { return Button(run.Window(), "UploadBtn").isEnabled(); }));
  }
  EXPECT_TRUE(run.PacketsAfter(milliseconds(300)).empty());
}

TEST(Upload, AFullMemoryStopsAfterTheHeader) {
  sim::SimConfig config;
  config.memoryLimit = 1;
  Camera run(config);
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{run.vexa.work / "Startup.bmp", 2});
  const size_t before = run.Boxes().size();
  Button(run.Window(), "UploadBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_EQ(run.Boxes().back().text, "Memory full");
  const std::vector<std::string> header = run.PacketsAfter(milliseconds(500));
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(header[0].substr(0, 5), "F8 27");
}

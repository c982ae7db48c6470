// The two ways of ending, connected to the simulated microscope: Detach once, 100 ms, the port
// closed (exit commands only), the cache cleaned, the application told to end.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include <QPushButton>

#include "tests/support/MicroscopeHarness.h"
#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

sim::SimConfig OnePicture() {
  sim::SimConfig config;
  config.pictures = 1;
  return config;
}

const std::vector<std::string> kDownloadOfOne = {"F8 21 00 00", "F8 22 04 00", "01 00 00 00"};

// Connected, with one picture downloaded and its cache file beside a file of the user's.
struct Connected {
  MicroscopeHarness run{OnePicture()};
  VexaHarness& vexa = run.vexa;
  std::string cachedPicture;

  Connected() {
    EXPECT_TRUE(run.Connect());
    MainWindow& window = vexa.Window();
    Button(window, "DownloadBtn").click();
    EXPECT_TRUE(run.WaitForBoxes(run.Boxes().size() + 1) && run.WaitUntilIdle());
    cachedPicture = window.State().config.cacheFolder + "1.bmp";
    EXPECT_TRUE(fs::exists(cachedPicture));
    vexa.work.WriteFile("unrelated.txt", "x");
  }

  // Detach, and nothing after it.
  void ExpectOnlyDetach() {
    std::vector<std::string> expected = kDownloadOfOne;
    expected.push_back("F8 12 00 00");
    EXPECT_TRUE(run.WaitForPackets(expected));
    ProcessEventsFor(milliseconds(300));
    EXPECT_EQ(run.PacketsAfterConnect(), expected);
  }
};

} // namespace

TEST(Shutdown, ExitCommandsSendDetachOnceWaitCloseCleanAndEnd) {
  for (const bool fromMenu : {true, false}) {
    SCOPED_TRACE(fromMenu ? "File > Exit" : "ExitBtn");
    Connected run;
    MainWindow& window = run.vexa.Window();
    const auto start = steady_clock::now();
    if (fromMenu) Action(window, "Exit1").trigger();
    else Button(window, "ExitBtn").click();
    EXPECT_GE(steady_clock::now() - start, milliseconds(95));
    EXPECT_TRUE(run.vexa.Ended());
    EXPECT_FALSE(window.Session().PortOpen());
    EXPECT_FALSE(fs::exists(run.cachedPicture));
    EXPECT_TRUE(fs::is_directory(window.State().config.cacheFolder));
    // Closing the window after the exit command does not send Detach again.
    window.close();
    run.ExpectOnlyDetach();
  }
}

TEST(Shutdown, ClosingTheWindowSendsDetachOnceAndLeavesThePortOpen) {
  Connected run;
  MainWindow& window = run.vexa.Window();
  const auto start = steady_clock::now();
  window.close();
  EXPECT_GE(steady_clock::now() - start, milliseconds(95));
  EXPECT_TRUE(window.Session().PortOpen());
  EXPECT_FALSE(fs::exists(run.cachedPicture));
  run.ExpectOnlyDetach();
}

TEST(Shutdown, ExitWithoutAPortWritesNothingAndStillWaits) {
  VexaHarness vexa;
  vexa.Start();
  const auto start = steady_clock::now();
  Action(vexa.Window(), "Exit1").trigger();
  EXPECT_GE(steady_clock::now() - start, milliseconds(95));
  EXPECT_TRUE(vexa.Ended());
  EXPECT_FALSE(vexa.Window().Session().PortOpen());
}

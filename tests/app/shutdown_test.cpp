// The two ways of ending, over a pseudo-terminal port: Detach once, 100 ms, the port closed
// (exit commands only), the cache cleaned, the application told to end.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "sim/VirtualPort.h"
#include "tests/support/DeviceEnd.h"
#include "tests/support/VexaHarness.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

constexpr int kPort = 4;

struct Connected {
  VexaHarness vexa;
  sim::VirtualPort device{vexa.ports.Path(), kPort};
  std::string cachedPicture;

  Connected() {
    vexa.Start();
    TForm1& form = vexa.Form();
    EXPECT_TRUE(form.Session().Port().Open(kPort, 3));
    // One downloaded picture, number 7, with its cache file.
    const uint8_t jpeg[] = {0xFF, 0xD8};
    form.Session().Downloaded().Append(MakePictureId(7, 0x21), jpeg, sizeof jpeg);
    cachedPicture = form.State().config.cacheFolder + "7.bmp";
    vexa.work.WriteFile("unrelated.txt", "x");
    std::ofstream(cachedPicture) << "bitmap";
  }
};

const std::vector<uint8_t> kDetach = {0xF8, 0x12, 0x00, 0x00};

// Detach, and nothing after it.
void ExpectOnlyDetach(sim::VirtualPort& device) {
  EXPECT_EQ(ReceivedByDevice(device, kDetach.size()), kDetach);
  EXPECT_TRUE(ReceivedUntilQuiet(device, 300).empty());
}

} // namespace

TEST(Shutdown, ExitCommandsSendDetachOnceWaitCloseCleanAndEnd) {
  for (const bool fromMenu : {true, false}) {
    SCOPED_TRACE(fromMenu ? "File > Exit" : "ExitBtn");
    Connected run;
    TForm1& form = run.vexa.Form();
    const auto start = steady_clock::now();
    if (fromMenu) form.Exit1Click();
    else form.ExitBtnClick();
    EXPECT_GE(steady_clock::now() - start, milliseconds(95));
    EXPECT_TRUE(run.vexa.Ended());
    EXPECT_FALSE(form.Session().Port().PortOpen());
    EXPECT_FALSE(fs::exists(run.cachedPicture));
    EXPECT_TRUE(fs::is_directory(form.State().config.cacheFolder));
    // Closing the window after the exit command does not send Detach again.
    form.close();
    ExpectOnlyDetach(run.device);
  }
}

TEST(Shutdown, ClosingTheWindowSendsDetachOnceAndLeavesThePortOpen) {
  Connected run;
  TForm1& form = run.vexa.Form();
  const auto start = steady_clock::now();
  form.close();
  EXPECT_GE(steady_clock::now() - start, milliseconds(95));
  EXPECT_TRUE(form.Session().Port().PortOpen());
  EXPECT_FALSE(fs::exists(run.cachedPicture));
  ExpectOnlyDetach(run.device);
}

TEST(Shutdown, ExitWithoutAPortWritesNothingAndStillWaits) {
  VexaHarness vexa;
  vexa.Start();
  const auto start = steady_clock::now();
  vexa.Form().Exit1Click();
  EXPECT_GE(steady_clock::now() - start, milliseconds(95));
  EXPECT_TRUE(vexa.Ended());
  EXPECT_EQ(vexa.Form().Session().Port().Write(kDetach.data(), 4), -1);
}

// A serial port that exists but may not be opened is named, with how to get access, instead of
// "no microscope"; a device on another port is still found. A port another program holds is
// named as in use, and vexa and vexa-cli never share one.
#include <QPushButton>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/SerialDevice.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MicroscopeHarness.h"
#include "tests/support/VexaCliHolder.h"
#include "tests/support/WindowWidgets.h"
#include "tests/support/WireMark.h"
#include "tests/support/WireRecord.h"

using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

// Makes <ports>/ttyUSB0 a port the user may not open: a file without access rights, or, for
// root (who may open any file), a write-only kernel attribute that nobody may open for reading.
// false when there is no such thing here.
bool LockedPortZero(const TempFolder& ports) {
  const std::string port = ports / "ttyUSB0";
  if (geteuid() != 0) {
    const int fd = open(port.c_str(), O_CREAT | O_WRONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  const char* const attribute = "/sys/bus/platform/drivers_probe";
  const int fd = open(attribute, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) close(fd);
  return fd < 0 && errno == EACCES && symlink(attribute, port.c_str()) == 0;
}

} // namespace

TEST(PortAccess, APortThatMayNotBeOpenedIsNamedWithHowToGetAccess) {
  VexaHarness vexa;
  if (!LockedPortZero(vexa.ports)) GTEST_SKIP() << "no port that may not be opened here";
  vexa.Start();
  Button(vexa.Window(), "ConnectBtn").click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !vexa.dialogs.Boxes().empty(); }, seconds(60)));
  const BoxRequest box = vexa.dialogs.Boxes().back();
  EXPECT_EQ(box.icon, BoxIcon::Error);
  EXPECT_EQ(box.text, "The serial port " + (vexa.ports / "ttyUSB0") +
                          " could not be opened: you have no access to it. On Debian, add "
                          "yourself to the group dialout (sudo adduser $USER dialout), then log "
                          "out and in again.");
  EXPECT_FALSE(vexa.Window().Connected());
}

TEST(PortAccess, ADeviceOnAnotherPortIsStillFound) {
  MicroscopeHarness run;
  if (!LockedPortZero(run.vexa.ports)) GTEST_SKIP() << "no port that may not be opened here";
  ASSERT_TRUE(run.Connect());
  ASSERT_EQ(run.Boxes().size(), 1u);
  EXPECT_EQ(run.Boxes().back().text, run.Message(message::Connected));
}

TEST(PortAccess, VexaCliIsRefusedThePortVexaHolds) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  const ProcessOutcome cli = RunProcess(BuildFolder() + "/cli/vexa-cli", {"--list"}, {});
  EXPECT_EQ(cli.status, 1);
  EXPECT_EQ(cli.out, "");
  EXPECT_EQ(cli.err, "vexa-cli: port " + (run.vexa.ports / "ttyUSB1") +
                         " is in use by another program (process " + std::to_string(getpid()) +
                         ")\n");
  // The key reaches the device after anything vexa-cli could have sent.
  Button(run.vexa.Window(), "UpBtn").click();
  EXPECT_TRUE(run.WaitForPackets({"F8 41 00 00"}));
}

TEST(PortAccess, TheScanNamesAPortVexaCliHoldsAsInUse) {
  MicroscopeHarness run;
  VexaCliHolder holder;
  ASSERT_TRUE(holder.Start(1, [&] { return run.microscope->Attached(); }));
  ASSERT_TRUE(run.Scan());
  const BoxRequest box = run.Boxes().back();
  const long pid = ProcessNamedIn(box.text);
  EXPECT_TRUE(IsRunningChild(pid, "vexa-cli")) << box.text;
  EXPECT_EQ(box.icon, BoxIcon::Error);
  EXPECT_EQ(box.text, "The serial port " + (run.vexa.ports / "ttyUSB1") +
                          " is in use by another program (process " + std::to_string(pid) +
                          "). Close that program, then connect again.");
  EXPECT_FALSE(run.vexa.Window().Connected());
  holder.Release();
  SerialDevice port;
  ASSERT_TRUE(port.Open(1));
  EXPECT_EQ(HostPacketsBeforeMark(port, run.wireLog),
            (std::vector<std::string>{"F8 31 00 00", "F8 11 00 00"}));
}

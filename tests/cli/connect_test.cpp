// vexa-cli finding and holding its port, as a process against simulated microscopes and device
// ends on pseudo-terminals: the order of the scan (a fake sysfs tells which USB bridge is behind
// each port), a port given by path, a port another program holds, and a connect that ends with
// no device (Ctrl-C during the scan, a device that goes the moment it answered).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "os/SerialDevice.h"
#include "sim/Microscope.h"
#include "sim/VirtualPort.h"
#include "tests/cli/CliTexts.h"
#include "tests/cli/ScriptedDevice.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VexaCliHolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireMark.h"
#include "tests/support/WireRecord.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;
using test::ProcessInput;
using test::ProcessOutcome;

const std::string& kNotFound = test::kCliNotFound;
const std::string kProbe = "F8 31 00 00";
const std::string kAttach = "F8 11 00 00";

// The scan found nothing: on a loaded machine perhaps only because the device's 200 ms probe
// answer came too late.
bool Missed(const ProcessOutcome& outcome) {
  return outcome.err == kNotFound || outcome.err.find("no microscope answers") != std::string::npos;
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
  return line;
}

// A device that answers the probe and is unplugged as soon as the host has read the answer.
class VanishingDevice {
public:
  VanishingDevice(const std::string& folder, int number) : port_(folder, number) {
    thread_ = std::thread([this] { Run(); });
  }
  ~VanishingDevice() {
    stop_ = true;
    thread_.join();
  }

private:
  void Run() {
    std::vector<uint8_t> got;
    const std::vector<uint8_t> probe{0xF8, 0x31, 0x00, 0x00};
    while (!stop_ && std::search(got.begin(), got.end(), probe.begin(), probe.end()) == got.end()) {
      uint8_t chunk[64];
      const int read = port_.Read(chunk, sizeof chunk, 20);
      if (read > 0) got.insert(got.end(), chunk, chunk + read);
    }
    const uint8_t answer[] = {0xF8, 0x91, 0x00, 0x00};
    if (stop_ || port_.Write(answer, 4) != 4) return;
    if (port_.WaitUntilHostHasRead(2000)) port_.Unplug();
  }

  sim::VirtualPort port_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class CliConnect : public ::testing::Test {
protected:
  CliConnect() {
    fs::create_directory(ports_);
    fs::create_directory(sysfs_);
  }

  std::string Port(int n) const { return ports_ + "/ttyUSB" + std::to_string(n); }
  std::string WireLog(int n) const { return folder_ / ("wire" + std::to_string(n) + ".log"); }

  void StartMicroscope(int port) {
    sim::SimConfig config;
    config.portDir = ports_;
    config.portNumber = port;
    config.wireLog = WireLog(port);
    microscopes_[port] = std::make_unique<sim::Microscope>(config);
    ASSERT_TRUE(microscopes_[port]->Start());
  }
  // A device that never answers.
  void AddSilentPort(int port) { silent_[port] = std::make_unique<sim::VirtualPort>(ports_, port); }

  // Makes sysfs say that port's device is a USB serial port of a bridge with the id "vvvv:pppp",
  // laid out as Linux lays out a USB serial converter.
  void DescribeBridge(int port, const std::string& id) {
    struct stat status {};
    ASSERT_EQ(stat(Port(port).c_str(), &status), 0);
    const std::string n = std::to_string(port);
    const fs::path usb = fs::path(sysfs_) / "devices/pci0000:00/0000:00:14.0/usb1" / ("1-" + n);
    const fs::path tty = usb / ("1-" + n + ":1.0") / ("ttyUSB" + n) / "tty" / ("ttyUSB" + n);
    fs::create_directories(tty);
    std::ofstream(usb / "idVendor") << id.substr(0, 4) << '\n';
    std::ofstream(usb / "idProduct") << id.substr(5, 4) << '\n';
    fs::create_directory_symlink("../../../ttyUSB" + n, tty / "device");
    const fs::path byNumber = fs::path(sysfs_) / "dev/char";
    fs::create_directories(byNumber);
    fs::create_directory_symlink(fs::relative(tty, byNumber),
                                 byNumber / (std::to_string(major(status.st_rdev)) + ":" +
                                             std::to_string(minor(status.st_rdev))));
  }

  // vexa-cli with these ports and this sysfs. With retryMissed, a run that Missed is run again.
  ProcessOutcome Cli(const std::vector<std::string>& arguments, ProcessInput input = {},
                     bool retryMissed = true) {
    for (const auto& variable : Environment()) input.environment.push_back(variable);
    for (int attempt = 1;; ++attempt) {
      ProcessOutcome outcome =
          test::RunProcess(test::BuildFolder() + "/cli/vexa-cli", arguments, input);
      if (!retryMissed || !Missed(outcome) || attempt == 5) return outcome;
    }
  }

  // The probes each device received since the last call.
  std::map<int, int> NewProbes() {
    std::map<int, int> fresh;
    for (const auto& [port, microscope] : microscopes_) {
      const auto packets = test::HostPackets(WireLog(port));
      const int all = static_cast<int>(std::count(packets.begin(), packets.end(), kProbe));
      fresh[port] = all - std::exchange(probesSeen_[port], all);
    }
    for (const auto& [port, device] : silent_) {
      std::vector<uint8_t> bytes;
      uint8_t chunk[256];
      for (int read; (read = device->Read(chunk, sizeof chunk, 0)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + read);
      const auto packets = test::FourByteGroups(bytes);
      fresh[port] = static_cast<int>(std::count(packets.begin(), packets.end(), kProbe));
    }
    return fresh;
  }

  // The packets port's device received before a mark this test then writes there (through
  // held, when it holds the port).
  std::vector<std::string> PacketsBeforeMark(int port, SerialDevice* held = nullptr) {
    SerialDevice own;
    if (!held && !own.Open(Port(port))) return {"the port could not be opened"};
    return test::HostPacketsBeforeMark(held ? *held : own, WireLog(port));
  }

  std::vector<std::pair<std::string, std::string>> Environment() const {
    return {{"VEXA_PORT_DIR", ports_}, {"VEXA_SYSFS_DIR", sysfs_}};
  }

  test::TempFolder folder_;
  const std::string ports_ = folder_ / "ports";
  const std::string sysfs_ = folder_ / "sys";
  std::map<int, std::unique_ptr<sim::Microscope>> microscopes_;
  std::map<int, std::unique_ptr<sim::VirtualPort>> silent_;
  std::map<int, int> probesSeen_;
};

// The scan stops at once: the device behind the silent ports would answer a probe.
TEST_F(CliConnect, CtrlCDuringTheScanEndsItWithStatus130AndProbesNoFurtherPort) {
  for (int port = 0; port < 5; ++port) AddSilentPort(port);
  StartMicroscope(5);
  ProcessInput input;
  input.interruptWhen = [&] { return NewProbes()[0] > 0; };
  const ProcessOutcome outcome = Cli({"--list"}, input, false);
  EXPECT_EQ(outcome.status, 130);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "vexa-cli: interrupted\n");
  EXPECT_EQ(test::HostPackets(WireLog(5)), std::vector<std::string>{});
}

TEST_F(CliConnect, ADeviceThatGoesTheMomentItAnsweredIsNamedAsDisconnected) {
  const std::vector<std::vector<std::string>> commands{
      {"--list"}, {"--auto-detect"}, {"--port", "5", "--list"}};
  for (const auto& command : commands) {
    ProcessOutcome outcome;
    for (int attempt = 0; attempt < 5; ++attempt) {
      VanishingDevice device(ports_, 5);
      outcome = Cli(command, {}, false);
      if (!Missed(outcome)) break;
    }
    EXPECT_EQ(outcome.status, 1) << Joined(command);
    EXPECT_EQ(outcome.out, "") << Joined(command);
    EXPECT_EQ(outcome.err, "vexa-cli: " + Port(5) + ": the microscope was disconnected\n")
        << Joined(command);
  }
}

// Whichever way it is asked for, the port held by another vexa-cli is named with that program's
// process; the second one sends no byte there.
TEST_F(CliConnect, ASecondVexaCliIsToldThePortIsInUseAndSendsNothing) {
  StartMicroscope(5);
  test::VexaCliHolder holder;
  ASSERT_TRUE(holder.Start(
      5, [&] { return microscopes_[5]->Attached(); }, Environment()));
  const std::vector<std::vector<std::string>> commands{
      {"--list"},
      {"--port", "5", "--get-all", folder_ / "pictures"},
      {"--port", Port(5), "--auto-detect"}};
  for (const auto& command : commands) {
    const ProcessOutcome second = Cli(command, {}, false);
    EXPECT_EQ(second.status, 1) << Joined(command);
    EXPECT_EQ(second.out, "") << Joined(command);
    const long pid = test::ProcessNamedIn(second.err);
    EXPECT_EQ(second.err, "vexa-cli: port " + Port(5) + " is in use by another program (process " +
                              std::to_string(pid) + ")\n");
    EXPECT_TRUE(test::IsRunningChild(pid, "vexa-cli")) << second.err;
  }
  holder.Release();
  EXPECT_EQ(PacketsBeforeMark(5), (std::vector<std::string>{kProbe, kAttach}));
}

// The port is held by this test, as another program would hold it.
TEST_F(CliConnect, TheScanPassesOverAPortInUseToTheDeviceOnTheNextAndNamesItWhenNoneAnswers) {
  StartMicroscope(4);
  StartMicroscope(5);
  SerialDevice held;
  ASSERT_TRUE(held.Open(Port(4)));
  const ProcessOutcome found = Cli({"--auto-detect"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, "5 " + Port(5) + "\n");
  EXPECT_EQ(found.err, "");

  microscopes_.erase(5);
  const std::string inUse = "vexa-cli: port " + Port(4) +
                            " is in use by another program (process " + std::to_string(getpid()) +
                            ")\n";
  for (const std::vector<std::string>& command : {std::vector<std::string>{"--list"},
                                                  {"--port", "4", "--list"},
                                                  {"--port", Port(4), "--list"}}) {
    const ProcessOutcome refused = Cli(command, {}, false);
    EXPECT_EQ(refused.status, 1) << Joined(command);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, inUse);
  }
  EXPECT_EQ(PacketsBeforeMark(4, &held), std::vector<std::string>{});
}

struct DeviceOnPort {
  int port;
  std::string bridge; // the USB id sysfs tells; empty: it tells nothing
  bool answers;       // a simulated microscope, or a device that never answers
};

struct OrderCase {
  const char* what;
  std::vector<DeviceOnPort> devices;
  int found;
  std::map<int, int> probes; // each port's probes
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.what; }

class ScanOrder : public CliConnect, public ::testing::WithParamInterface<OrderCase> {};

// A device found on another port than expected may be a loaded machine's missed answer: such a
// run is tried again; a wrong order fails every time.
TEST_P(ScanOrder, ProbesThePortsOfTheMicroscopesBridgeFirst) {
  for (const DeviceOnPort& device : GetParam().devices) {
    if (device.answers) StartMicroscope(device.port);
    else AddSilentPort(device.port);
    if (!device.bridge.empty()) DescribeBridge(device.port, device.bridge);
  }
  const std::string expected =
      std::to_string(GetParam().found) + " " + Port(GetParam().found) + "\n";
  ProcessOutcome outcome;
  std::map<int, int> probes;
  for (int attempt = 0; attempt < 3 && (attempt == 0 || outcome.out != expected); ++attempt) {
    outcome = Cli({"--auto-detect"}, {}, false);
    probes = NewProbes();
  }
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(probes, GetParam().probes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanOrder,
    ::testing::Values(OrderCase{"the microscope bridge before another bridge of a lower number",
                                {{2, "0403:6001", true}, {3, "10c4:ea60", true}},
                                3,
                                {{2, 0}, {3, 1}}},
                      OrderCase{"the other ports once the microscope bridge did not answer",
                                {{2, "0403:6001", true}, {4, "10c4:ea60", false}},
                                2,
                                {{2, 1}, {4, 1}}},
                      OrderCase{"number order where sysfs tells nothing",
                                {{2, "", true}, {4, "", false}},
                                2,
                                {{2, 1}, {4, 0}}}));

TEST_F(CliConnect, PortTakesADevicePathAndNamesOneThatDoesNotExist) {
  StartMicroscope(5);
  AddSilentPort(6);
  fs::create_directories(folder_ / "by-id");
  const std::string link = folder_ / "by-id/usb-microscope-if00-port0";
  fs::create_symlink(Port(5), link);

  const ProcessOutcome byPortName = Cli({"--port", Port(5), "--auto-detect"});
  EXPECT_EQ(byPortName.status, 0) << byPortName.err;
  EXPECT_EQ(byPortName.out, "5 " + Port(5) + "\n");
  const ProcessOutcome byLink = Cli({"--port=" + link, "--auto-detect"});
  EXPECT_EQ(byLink.status, 0) << byLink.err;
  EXPECT_EQ(byLink.out, "- " + link + "\n");
  const ProcessOutcome listed = Cli({"--port", link, "--list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3);

  const std::vector<std::pair<std::string, std::string>> failures{
      {folder_ / "by-id/nothing", folder_ / "by-id/nothing" + ": no such port"},
      {"7", Port(7) + ": no such port"},
      {Port(6), Port(6) + ": no microscope answers there"},
      {"6", Port(6) + ": no microscope answers there"}};
  for (const auto& [port, message] : failures) {
    const ProcessOutcome failed = Cli({"--port", port, "--list"}, {}, false);
    EXPECT_EQ(failed.status, 1) << port;
    EXPECT_EQ(failed.out, "") << port;
    EXPECT_EQ(failed.err, "vexa-cli: " + message + "\n");
  }
  EXPECT_EQ(NewProbes()[6], 2);

  const ProcessOutcome empty = Cli({"--port=", "--list"}, {}, false);
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(
      empty.err.rfind("vexa-cli: --port takes a port number from 0 to 255 or a device path\n", 0),
      0u)
      << empty.err;
}

// The rest of a picture the device was sending when the last run ended waits in the port: a
// block header announcing 65535 bytes, which would take the probe's answer for its data.
TEST_F(CliConnect, WhatWaitsInThePortFromAnEarlierRunIsNoAnswerToTheProbe) {
  sim::Bytes rest{0xF8, 0x83, 0xFF, 0xFF};
  rest.resize(200, 0x5A);
  test::ScriptedDevice device(ports_, 5, {{MakePictureId(1, 0), 8193}}, {});
  ASSERT_TRUE(device.Ok());
  // Each run finds the rest waiting: a run that missed the answer only on a loaded machine
  // is tried again.
  ProcessOutcome listed;
  for (int attempt = 0; attempt < 5; ++attempt) {
    device.LeaveWaiting(rest);
    listed = Cli({"--port", Port(5), "--list"}, {}, false);
    if (!Missed(listed)) break;
  }
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out.substr(0, 12), "00000001.jpg");
}

// What a path given as the port is, when it is no serial device, is said, not that no
// microscope answers there.
TEST_F(CliConnect, APortPathThatIsNoSerialDeviceIsNamedForWhatItIs) {
  const std::string fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  folder_.WriteFile("plain", "a file");
  const std::string socketPath = folder_ / "socket";
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string tooLong = "/" + std::string(5000, 'p');
  const std::vector<std::pair<std::string, std::string>> cases{
      {folder_.Path(), folder_.Path() + ": is a folder, not a serial port"},
      {folder_ / "plain", folder_ / "plain" + ": is a regular file, not a serial port"},
      {fifo, fifo + ": is a pipe (FIFO), not a serial port"},
      {socketPath, socketPath + ": is a socket, not a serial port"},
      {"/dev/null", "/dev/null: is a device without a serial line, not a serial port"},
      {tooLong, tooLong + ": File name too long"}};
  for (const auto& [port, message] : cases) {
    const ProcessOutcome outcome = Cli({"--port", port, "--list"}, {}, false);
    EXPECT_EQ(outcome.status, 1) << message;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "vexa-cli: " + message + "\n");
  }
  close(listening);
  EXPECT_EQ(folder_.ReadFile("plain"), "a file");
}

// A lock file from which no process can be read holds no port: it is stale, removed and said.
TEST_F(CliConnect, ALockFileThatNamesNoProcessIsRemovedAsStale) {
  const std::string locks = folder_ / "lock";
  fs::create_directory(locks);
  const std::string lock = locks + "/LCK..null";
  ProcessInput input;
  input.environment = {{"VEXA_LOCK_DIR", locks}};
  for (const char* damage : {"empty", "junk", "a dangling link"}) {
    const std::string what = damage;
    if (what == "empty") std::ofstream{lock};
    if (what == "junk") std::ofstream(lock) << "\x01garbage\n";
    if (what == "a dangling link") fs::create_symlink(folder_ / "nothing", lock);
    const ProcessOutcome outcome = Cli({"--port", "/dev/null", "--list"}, input, false);
    EXPECT_EQ(outcome.status, 1) << what;
    EXPECT_EQ(outcome.err,
              "vexa-cli: " + lock +
                  ": a stale lock file was removed (no process could be read from it)\n"
                  "vexa-cli: /dev/null: is a device without a serial line, not a serial port\n")
        << what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << what;
  }
}

// The terminal closed (SIGHUP) while vexa-cli holds a port: it ends as on SIGTERM, and its serial
// lock file goes with the port. /dev/ptmx stands for a serial device of /dev that answers nothing.
TEST_F(CliConnect, AHangUpLetsThePortAndItsLockFileGo) {
  char* real = realpath("/dev/ptmx", nullptr);
  const std::string device = real ? real : "";
  std::free(real);
  if (device != "/dev/ptmx") GTEST_SKIP() << "/dev/ptmx is no device of /dev itself here";
  const std::string locks = folder_ / "lock";
  fs::create_directory(locks);
  const std::string lock = locks + "/LCK..ptmx";
  ProcessInput input;
  input.environment = {{"VEXA_LOCK_DIR", locks}};
  input.interruptSignal = SIGHUP;
  input.interruptWhen = [&] { return fs::exists(lock); };
  ProcessOutcome outcome;
  // The port is held for the probe's 200 ms: a hang-up that came only after it is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    outcome = Cli({"--port", "/dev/ptmx", "--list"}, input, false);
    if (outcome.status != 1) break;
  }
  EXPECT_EQ(outcome.status, 130) << outcome.err;
  EXPECT_EQ(outcome.err, "vexa-cli: interrupted\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
}

} // namespace
} // namespace vexa

/*
 * Tests SerialDevice, which opens a ttyUSB port by number or path, configures it, and reads and
 * writes raw bytes. The other end is a VirtualPort linked in a temporary folder that VEXA_PORT_DIR
 * names. The fixture builds the folder, then the virtual device in it, then a closed SerialDevice.
 * Tests open it, optionally call Configure and SetNonBlockingReads, and exchange bytes with the
 * device end. Open failures are checked through Failure() and Holder(), including a port held by a
 * forked process and one already open in this process.
 */
#include "os/SerialDevice.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/DeviceEnd.h"
#include "tests/support/Unprivileged.h"

namespace vexa {
namespace {

using test::Pattern;
using test::ReceivedByDevice;
using test::ReceivedUntilQuiet;
using test::WaitUntil;

struct NameCase {
  const char* portDir; // nullptr: unset
  int number;
  const char* expected;
};

class SerialDevicePortName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SerialDevicePortName, IsTtyUsbInThePortFolder) {
  test::ScopedEnv env("VEXA_PORT_DIR", GetParam().portDir);
  EXPECT_EQ(SerialDevice::PortName(GetParam().number), GetParam().expected);
}

// An unset or empty VEXA_PORT_DIR falls back to /dev. Otherwise the name is the folder joined with
// ttyUSB and the decimal number.
INSTANTIATE_TEST_SUITE_P(Cases, SerialDevicePortName,
                         ::testing::Values(NameCase{nullptr, 3, "/dev/ttyUSB3"},
                                           NameCase{nullptr, 0, "/dev/ttyUSB0"},
                                           NameCase{"", 12, "/dev/ttyUSB12"},
                                           NameCase{"/tmp/ports", 255, "/tmp/ports/ttyUSB255"}));

// The device is linked as ttyUSB7. Tests use 8 and 9 for links they add themselves or expect to be
// absent.
constexpr int kNumber = 7;

class SerialDeviceTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp skips the test body, so no test runs without its virtual device.
  void SetUp() override { ASSERT_TRUE(device.Ok()); }

  // Puts the terminal into a cooked mode, as a freshly plugged-in port might be.
  void MakeTerminalCooked() {
    termios settings{};
    ASSERT_TRUE(device.TerminalSettings(settings));
    // Configure has to clear or undo each flag set here: line editing, echo and signal keys, input
    // CR translation and XON/XOFF, output post-processing, and a 7-bit frame with parity and two
    // stop bits.
    settings.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    settings.c_iflag |= ICRNL | IXON;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_cflag = (settings.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
    ASSERT_TRUE(device.SetTerminalSettings(settings));
  }

  // device needs folder's path. Members are destroyed in reverse order, so serial closes before
  // the device and the folder go.
  test::PortFolder folder;
  sim::VirtualPort device{folder.Path(), kNumber};
  SerialDevice serial;
};

TEST_F(SerialDeviceTest, OpensOnlyExistingTerminals) {
  // Port 8 has no link (NoSuchPort), while 9 is made a link to a regular file (NotAPort). Neither
  // failure leaves the device open.
  EXPECT_FALSE(serial.Open(kNumber + 1));
  EXPECT_EQ(serial.Failure(), OpenFailure::NoSuchPort);
  test::TempFolder files;
  files.WriteFile("plain", "not a terminal");
  ASSERT_EQ(symlink((files / "plain").c_str(), (folder.Path() + "/ttyUSB9").c_str()), 0);
  EXPECT_FALSE(serial.Open(9));
  EXPECT_EQ(serial.Failure(), OpenFailure::NotAPort);
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_TRUE(serial.Open(kNumber));
  EXPECT_EQ(serial.Failure(), OpenFailure::None);
  EXPECT_TRUE(serial.IsOpen());
}

// Another program holding the port: a process of its own, until the test lets it go.
class OtherProgram {
public:
  explicit OtherProgram(const std::string& path) {
    // ready carries one byte from child to parent saying whether its Open worked. The parent keeps
    // release's write end, and closing it lets the child go.
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Each side closes the pipe ends it does not use. Otherwise the child's read on release
      // would never see end of file, and the parent's read on ready could not return 0 if the
      // child died first.
      close(release[1]);
      close(ready[0]);
      SerialDevice device;
      const char opened = device.Open(path) ? 1 : 0;
      char ignored = 0;
      // The child blocks in read until release reaches end of file, keeping the port open the
      // whole time.
      if (write(ready[1], &opened, 1) == 1)
        while (read(release[0], &ignored, 1) > 0) {
        }
      // _exit skips the atexit handlers and static destructors the child inherited from the test
      // process.
      _exit(0);
    }
    release_ = release[1];
    close(release[0]);
    close(ready[1]);
    char opened = 0;
    // The constructor returns only after the child has tried to open, so the test finds the port
    // already held.
    holds_ = read(ready[0], &opened, 1) == 1 && opened == 1;
    close(ready[0]);
  }
  ~OtherProgram() { End(); }

  bool Holds() const { return holds_; }
  pid_t Pid() const { return pid_; }
  // End can run before the destructor does. release_ at -1 makes any later call do nothing, and
  // waitpid waits until the child has exited and so closed the port.
  void End() {
    if (release_ < 0) return;
    close(std::exchange(release_, -1));
    waitpid(pid_, nullptr, 0);
  }

private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holds_ = false;
};

// Root passes the terminal's exclusive mode but not the advisory lock; a user without
// privileges is stopped by both. Either way the holder is named, and the port is free again
// once it has gone.
TEST_F(SerialDeviceTest, APortAnotherProgramHoldsIsInUseAndNamesTheProgram) {
  // Opening the terminal to everyone lets the unprivileged attempt get past file permissions and
  // reach the holder's locks.
  ASSERT_EQ(chmod(device.TerminalPath().c_str(), 0666), 0);
  OtherProgram other(device.LinkPath());
  ASSERT_TRUE(other.Holds());
  EXPECT_FALSE(serial.Open(kNumber));
  EXPECT_EQ(serial.Failure(), OpenFailure::InUse);
  // Holder reports the forked child's pid, not this test's.
  EXPECT_EQ(serial.Holder(), other.Pid());
  EXPECT_TRUE(test::AsUnprivilegedUser([&] {
    SerialDevice unprivileged; // the terminal itself: the port folder is closed to others
    return !unprivileged.Open(device.TerminalPath()) &&
           unprivileged.Failure() == OpenFailure::InUse && unprivileged.Holder() == other.Pid();
  }));
  other.End();
  EXPECT_TRUE(serial.Open(kNumber));
}

// Another link to the same terminal is the same device.
TEST_F(SerialDeviceTest, ADeviceOpenHereCannotBeOpenedAgain) {
  // ttyUSB8 becomes a second name for ttyUSB7's terminal, so refusing it shows the check follows
  // the terminal, not the link.
  ASSERT_EQ(symlink(device.TerminalPath().c_str(), (folder.Path() + "/ttyUSB8").c_str()), 0);
  SerialDevice second;
  ASSERT_TRUE(serial.Open(kNumber));
  EXPECT_FALSE(second.Open(kNumber));
  EXPECT_FALSE(second.Open(8));
  EXPECT_EQ(second.Failure(), OpenFailure::InUse);
  serial.Close();
  EXPECT_TRUE(second.Open(8));
}

struct SpeedCase {
  uint32_t bitsPerSecond;
  speed_t expected;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.bitsPerSecond << " bit/s"; }

class SerialDeviceSpeed : public SerialDeviceTest,
                          public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SerialDeviceSpeed, ConfiguresRaw8N1AtTheSpeed) {
  // The terminal is made cooked first, so the test sees Configure clear each setting rather than
  // find them already raw.
  MakeTerminalCooked();
  ASSERT_TRUE(serial.Open(kNumber));
  ASSERT_TRUE(serial.Configure(GetParam().bitsPerSecond));
  termios now{};
  ASSERT_TRUE(device.TerminalSettings(now));
  EXPECT_EQ(cfgetospeed(&now), GetParam().expected);
  EXPECT_EQ(cfgetispeed(&now), GetParam().expected);
  EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(now.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), 0u);
}

// Each speed maps to its termios constant on both input and output.
INSTANTIATE_TEST_SUITE_P(Table, SerialDeviceSpeed,
                         ::testing::Values(SpeedCase{9600, B9600}, SpeedCase{38400, B38400},
                                           SpeedCase{57600, B57600}, SpeedCase{115200, B115200}));

TEST_F(SerialDeviceTest, RejectsASpeedOutsideTheTable) {
  ASSERT_TRUE(serial.Open(kNumber));
  EXPECT_FALSE(serial.Configure(12345));
}

// Control characters, carriage returns and flow-control bytes pass untouched both ways, and
// nothing is echoed back to the device.
TEST_F(SerialDeviceTest, ConfiguredLineIsTransparent) {
  MakeTerminalCooked();
  ASSERT_TRUE(serial.Open(kNumber));
  ASSERT_TRUE(serial.Configure(115200));
  ASSERT_TRUE(serial.SetNonBlockingReads());
  const std::vector<uint8_t> awkward = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04, 0x1A, 0x7F, 0xF8, 0x00};

  ASSERT_EQ(device.Write(awkward.data(), static_cast<int>(awkward.size())), 10);
  std::vector<uint8_t> got;
  ASSERT_TRUE(WaitUntil([&] {
    uint8_t chunk[64];
    int n = serial.Read(chunk, sizeof chunk);
    if (n > 0) got.insert(got.end(), chunk, chunk + n);
    return got.size() >= awkward.size();
  }));
  EXPECT_EQ(got, awkward);

  // Ten bytes arriving back shows that output post-processing, such as CR to CRLF, is off.
  EXPECT_EQ(serial.Write(awkward.data(), 10), 10);
  EXPECT_EQ(ReceivedByDevice(device, awkward.size()), awkward);
  // Nothing more may come within 300 ms: an echo of what the device sent would appear here as
  // extra bytes.
  EXPECT_TRUE(ReceivedUntilQuiet(device, 300).empty());
}

TEST_F(SerialDeviceTest, ReadsNeverWaitAndQueueLengthCountsWhatArrived) {
  ASSERT_TRUE(serial.Open(kNumber));
  ASSERT_TRUE(serial.Configure(115200));
  ASSERT_TRUE(serial.SetNonBlockingReads());
  uint8_t chunk[64];
  EXPECT_EQ(serial.QueueLength(), 0);
  // With nothing queued, Read returns 0 at once instead of blocking.
  EXPECT_EQ(serial.Read(chunk, sizeof chunk), 0);

  auto bytes = Pattern(40);
  ASSERT_EQ(device.Write(bytes.data(), 40), 40);
  // QueueLength counts bytes waiting at the terminal before any Read. Reading 25 of 40 leaves 15.
  ASSERT_TRUE(WaitUntil([&] { return serial.QueueLength() == 40; }));
  EXPECT_EQ(serial.Read(chunk, 25), 25);
  EXPECT_EQ(serial.QueueLength(), 15);
}

TEST_F(SerialDeviceTest, WriteDeliversMoreThanTheTerminalBuffers) {
  ASSERT_TRUE(serial.Open(kNumber));
  ASSERT_TRUE(serial.Configure(115200));
  auto bytes = Pattern(20000, 5);
  std::vector<uint8_t> got;
  // The device end is drained on its own thread. Write has to carry on through partial writes and
  // can only finish while the other side reads.
  std::thread reader([&] { got = ReceivedByDevice(device, bytes.size()); });
  EXPECT_EQ(serial.Write(bytes.data(), static_cast<int>(bytes.size())), 20000);
  reader.join();
  EXPECT_EQ(got, bytes);
}

TEST_F(SerialDeviceTest, ClosedDeviceRefusesEverything) {
  uint8_t byte = 0;
  EXPECT_FALSE(serial.IsOpen());
  EXPECT_FALSE(serial.Configure(115200));
  EXPECT_FALSE(serial.SetNonBlockingReads());
  EXPECT_EQ(serial.QueueLength(), 0);
  // On a closed device, Read and Write report -1 and QueueLength reports 0. Close is harmless when
  // nothing is open.
  EXPECT_EQ(serial.Read(&byte, 1), -1);
  EXPECT_EQ(serial.Write(&byte, 1), -1);
  serial.Close();
  EXPECT_FALSE(serial.IsOpen());
}

} // namespace
} // namespace vexa

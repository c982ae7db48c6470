/*
 * Tests SerialPort, which opens a numbered or named port at a speed index and writes the host's
 * bytes to it. On each PumpReceive call it moves what the device sent into a ReceiveBuffer shared
 * under a mutex. The fixture pairs one port with one ring and lock, and a VirtualPort plays device
 * ttyUSB5. Tests drive the receive side themselves, calling PumpReceive tick after tick. Besides
 * round trips, the tests pin down when the ring is emptied (failed open and Close, but not a
 * refused second open), how much one tick may move, and when the receive and loss listeners fire.
 */
#include "serial/SerialPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/DeviceEnd.h"
#include "tests/support/Unprivileged.h"

namespace vexa {
namespace {

using test::AsUnprivilegedUser;
using test::Pattern;
using test::ReceivedByDevice;
using test::ReceivedUntilQuiet;
using test::WaitUntil;

// Only port 5 exists at the start of each test; other numbers are absent unless a test adds them.
constexpr uint8_t kPortNumber = 5;
// An index into the speed table. The failed-open cases show that -1 and 4 fall outside it.
constexpr int8_t k115200 = 3;
// Four bytes used as the host's sample write in every round trip.
const std::vector<uint8_t> kListPictures = {0xF8, 0x21, 0x00, 0x00};

class SerialPortTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(device.Ok()); }

  void Hold(const std::vector<uint8_t>& bytes) {
    // Fails the test if the ring refuses the bytes, so callers must stay within kCapacity.
    ASSERT_EQ(buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
  }

  std::vector<uint8_t> TakeAll() {
    std::vector<uint8_t> out(buffer.Count());
    buffer.Read(out.data(), static_cast<uint32_t>(out.size()));
    return out;
  }

  // Pumps tick after tick until the ring holds count bytes.
  bool WaitUntilHeld(uint32_t count) {
    // Each poll pumps once, so bytes reach the ring only as fast as the test ticks. The result is
    // false if count was not reached in time.
    return WaitUntil([&] {
      port.PumpReceive();
      return buffer.Count() >= count;
    });
  }

  test::PortFolder folder;
  sim::VirtualPort device{folder.Path(), kPortNumber};
  // device needs folder's path, and buffer binds to what ring owns. port keeps references to
  // buffer and receiveLock, which are declared before it and so outlive it.
  std::unique_ptr<ReceiveBuffer> ring = std::make_unique<ReceiveBuffer>();
  ReceiveBuffer& buffer = *ring;
  std::mutex receiveLock;
  SerialPort port{buffer, receiveLock};
};

TEST_F(SerialPortTest, OpenedPortCarriesBytesBothWays) {
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  EXPECT_TRUE(port.PortOpen());

  EXPECT_EQ(port.Write(kListPictures.data(), 4), 4);
  EXPECT_EQ(ReceivedByDevice(device, 4), kListPictures);

  auto reply = Pattern(300);
  ASSERT_EQ(device.Write(reply.data(), 300), 300);
  // 300 bytes may take more than one tick.
  ASSERT_TRUE(WaitUntilHeld(300));
  EXPECT_EQ(TakeAll(), reply);
}

TEST_F(SerialPortTest, SecondOpenWhileOpenFailsAndKeepsTheBuffer) {
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  Hold(Pattern(20));
  // Refused because the port is already open. Unlike a failed open, this keeps both the held bytes
  // and the open connection.
  EXPECT_FALSE(port.Open(kPortNumber, k115200));
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(TakeAll(), Pattern(20));
  EXPECT_EQ(port.Write(kListPictures.data(), 4), 4);
  EXPECT_EQ(ReceivedByDevice(device, 4), kListPictures);
}

struct FailedOpen {
  const char* what;
  uint8_t portNumber;
  int8_t speedIndex;
};

void PrintTo(const FailedOpen& c, std::ostream* out) { *out << c.what; }

class SerialPortFailedOpen : public SerialPortTest,
                             public ::testing::WithParamInterface<FailedOpen> {};

// A failed open has emptied the ring, leaves the port closed and holds nothing: the device
// opens normally afterwards.
TEST_P(SerialPortFailedOpen, EmptiesTheBufferAndLeavesNothingOpen) {
  Hold(Pattern(50));
  EXPECT_FALSE(port.Open(GetParam().portNumber, GetParam().speedIndex)) << GetParam().what;
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(buffer.Count(), 0u);
  EXPECT_EQ(port.Write(kListPictures.data(), 4), -1);

  // The device opens normally, so the failed attempt left nothing holding it.
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  EXPECT_EQ(port.Write(kListPictures.data(), 4), 4);
  EXPECT_EQ(ReceivedByDevice(device, 4), kListPictures);
}

// Ports 0 and 255 have no link. The other two cases name a real port with a speed index outside
// the table and must still leave it closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialPortFailedOpen,
    ::testing::Values(FailedOpen{"no such port", 0, k115200},
                      FailedOpen{"last number, absent", 255, k115200},
                      FailedOpen{"speed index below the table", kPortNumber, -1},
                      FailedOpen{"speed index above the table", kPortNumber, 4}));

TEST_F(SerialPortTest, UnpluggedDeviceDoesNotOpen) {
  // With the link removed the port counts as absent. Relink puts it back, and the same call then
  // succeeds.
  device.Unlink();
  EXPECT_FALSE(port.Open(kPortNumber, k115200));
  device.Relink();
  EXPECT_TRUE(port.Open(kPortNumber, k115200));
}

TEST_F(SerialPortTest, WriteOnAClosedPortSendsNothing) {
  EXPECT_EQ(port.Write(kListPictures.data(), 4), -1);
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  port.Close();
  EXPECT_EQ(port.Write(kListPictures.data(), 4), -1);
  // Nothing reaches the device within 300 ms, so neither refused write sent bytes.
  EXPECT_TRUE(ReceivedUntilQuiet(device, 300).empty());
}

TEST_F(SerialPortTest, CloseDropsTheBufferAndThePortReopens) {
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  Hold(Pattern(7));
  port.Close();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(buffer.Count(), 0u);
  // A second Close on a closed port changes nothing.
  port.Close();
  EXPECT_FALSE(port.PortOpen());

  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  // Reopening starts with an empty ring too.
  EXPECT_EQ(buffer.Count(), 0u);
  EXPECT_EQ(port.Write(kListPictures.data(), 4), 4);
  EXPECT_EQ(ReceivedByDevice(device, 4), kListPictures);
}

TEST_F(SerialPortTest, CloseWithoutOpenIsHarmless) {
  port.Close();
  port.Close();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_TRUE(port.Open(kPortNumber, k115200));
}

TEST_F(SerialPortTest, OnlyOneConnectionToADeviceAtATime) {
  auto otherRing = std::make_unique<ReceiveBuffer>();
  std::mutex otherLock;
  // other has its own ring and lock, so its refusal comes from the device being held, not from
  // shared state.
  SerialPort other(*otherRing, otherLock);
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  EXPECT_FALSE(other.Open(kPortNumber, k115200));
  port.Close();
  EXPECT_TRUE(other.Open(kPortNumber, k115200));
}

TEST_F(SerialPortTest, PumpWithNothingQueuedChangesNothing) {
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  Hold(Pattern(3));
  port.PumpReceive();
  port.PumpReceive();
  EXPECT_EQ(buffer.Count(), 3u);
  // The write index is still 3: a pump with nothing to move neither adds bytes nor resets the
  // ring.
  EXPECT_EQ(buffer.WriteIndex(), 3u);
}

// The listener (the parser's wake-up) hears of every pump that moved bytes, and of no other.
TEST_F(SerialPortTest, PumpAnnouncesOnlyTheBytesItMoved) {
  int announced = 0;
  port.SetReceiveListener([&] { ++announced; });
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  port.PumpReceive();
  EXPECT_EQ(announced, 0);
  auto bytes = Pattern(10);
  ASSERT_EQ(device.Write(bytes.data(), 10), 10);
  ASSERT_TRUE(WaitUntilHeld(10));
  const int afterBytes = announced;
  // At least one announcement is expected, since the ten bytes may arrive over several pumps. The
  // last pump, with nothing queued, adds none.
  EXPECT_GE(afterBytes, 1);
  port.PumpReceive();
  EXPECT_EQ(announced, afterBytes);
}

TEST_F(SerialPortTest, PumpOnAClosedPortChangesNothing) {
  auto bytes = Pattern(10);
  // These bytes are written before any open. A pump on a closed port has no device to read.
  ASSERT_EQ(device.Write(bytes.data(), 10), 10);
  port.PumpReceive();
  EXPECT_EQ(buffer.Count(), 0u);
}

// The device sends 25000 bytes in one go. A pseudo-terminal shows the host at most about 4 KiB
// queued at once, so each tick moves what is queued, never more than the pump limit, and the
// ticks together deliver every byte in order.
TEST_F(SerialPortTest, PumpMovesALongBurstInOrderAcrossTicks) {
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  auto burst = Pattern(25000, 9);
  // The sender runs on its own thread because the device side blocks until the host drains the
  // terminal.
  std::thread sender([&] { EXPECT_EQ(device.Write(burst.data(), 25000), 25000); });

  uint32_t largestTick = 0;
  bool complete = WaitUntil([&] {
    uint32_t before = buffer.Count();
    port.PumpReceive();
    // Nothing reads the ring during this loop, so Count only grows, and the difference is what one
    // tick moved.
    largestTick = std::max(largestTick, buffer.Count() - before);
    return buffer.Count() >= 25000;
  });
  sender.join();
  ASSERT_TRUE(complete);
  EXPECT_LE(largestTick, static_cast<uint32_t>(SerialPort::kPumpLimit));
  EXPECT_EQ(TakeAll(), burst);
}

// With the ring nearly full a tick takes only what fits; the rest stays queued at the port and
// arrives, whole and in order, once the parser has made room.
TEST_F(SerialPortTest, PumpLeavesWhatDoesNotFitQueued) {
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  const uint32_t room = 100;
  Hold(std::vector<uint8_t>(ReceiveBuffer::kCapacity - room, 0));
  auto reply = Pattern(300, 77);
  ASSERT_EQ(device.Write(reply.data(), 300), 300);

  // The first ticks fill the ring: 100 of the 300 bytes move, and 200 stay queued at the port.
  ASSERT_TRUE(WaitUntilHeld(ReceiveBuffer::kCapacity));
  // Further ticks with the ring full must take nothing, so no byte is dropped.
  for (int tick = 0; tick < 5; ++tick) port.PumpReceive();
  EXPECT_EQ(buffer.Count(), ReceiveBuffer::kCapacity);

  // Dropping the filler leaves the first 100 reply bytes at the read end. Waiting for 300 then
  // pulls the other 200 in behind them.
  buffer.Skip(ReceiveBuffer::kCapacity - room);
  ASSERT_TRUE(WaitUntilHeld(300));
  EXPECT_EQ(TakeAll(), reply);
}

// The device going away is reported once per opened port, whichever way it shows: the pump
// finding a hang-up, or a write that does not complete.
TEST_F(SerialPortTest, ADeviceThatGoesAwayIsReportedOnce) {
  struct Case {
    const char* name;
    bool byWrite;
  };
  // Each case builds its own device as port kPortNumber + 1 and a fresh counter. The listener is
  // replaced, so each case counts only its own losses.
  for (const Case c : {Case{"seen by the pump", false}, Case{"seen by a write", true}}) {
    SCOPED_TRACE(c.name);
    sim::VirtualPort unplugged{folder.Path(), kPortNumber + 1};
    std::atomic<int> losses{0};
    port.SetLossListener([&] { ++losses; });
    ASSERT_TRUE(port.Open(kPortNumber + 1, k115200));
    // A pump on the healthy device reports nothing.
    port.PumpReceive();
    EXPECT_EQ(losses.load(), 0);
    unplugged.Unplug();
    if (c.byWrite) {
      EXPECT_EQ(port.Write(kListPictures.data(), 4), -1);
    } else {
      ASSERT_TRUE(WaitUntil([&] {
        port.PumpReceive();
        return losses.load() > 0;
      }));
    }
    // Exactly one report, however the loss was found. The pump and write below, on the same lost
    // port, add none.
    EXPECT_EQ(losses.load(), 1);
    port.PumpReceive();
    EXPECT_EQ(port.Write(kListPictures.data(), 4), -1);
    EXPECT_EQ(losses.load(), 1);
    // Closing the lost port lets the next case open port kPortNumber + 1 afresh.
    port.Close();
    EXPECT_EQ(port.Write(kListPictures.data(), 4), -1); // no port: nothing lost
    EXPECT_EQ(losses.load(), 1);
  }
}

TEST_F(SerialPortTest, APortTheUserMayNotOpenIsToldApartFromAMissingOne) {
  const uint8_t locked = kPortNumber + 2;
  const std::string path = folder.Path() + "/ttyUSB" + std::to_string(locked);
  // A regular file with mode 0 takes port 7's name. Root is not stopped by file modes, so only the
  // unprivileged attempt is denied, and OpenDenied reports it.
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_TRUE(AsUnprivilegedUser([&] { return !port.Open(locked, k115200) && port.OpenDenied(); }));
  // Port 8 has no link, so that failure is not a denial. A successful open also leaves OpenDenied
  // false.
  EXPECT_FALSE(port.Open(kPortNumber + 3, k115200));
  EXPECT_FALSE(port.OpenDenied());
  ASSERT_TRUE(port.Open(kPortNumber, k115200));
  EXPECT_FALSE(port.OpenDenied());
}

// A path that is a port's name is that port; any other path to the device opens it too, without
// a number.
TEST_F(SerialPortTest, OpensByPathAndHasTheNumberOfAPortNameOnly) {
  // A path spelled as the folder plus ttyUSB5 gives PortNumber 5. The terminal's own path has no
  // number, reported as -1, yet carries bytes the same way.
  ASSERT_TRUE(port.Open(folder.Path() + "/ttyUSB" + std::to_string(kPortNumber), k115200));
  EXPECT_EQ(port.PortNumber(), kPortNumber);
  port.Close();
  ASSERT_TRUE(port.Open(device.TerminalPath(), k115200));
  EXPECT_EQ(port.PortNumber(), -1);
  EXPECT_EQ(port.Write(kListPictures.data(), 4), 4);
  EXPECT_EQ(ReceivedByDevice(device, 4), kListPictures);
}

TEST_F(SerialPortTest, TellsWhyAnOpenFailed) {
  // other holds the device, so port fails with InUse. A path with nothing behind it gives
  // NoSuchPort, and a successful open sets the reason back to None.
  SerialPort other{buffer, receiveLock};
  ASSERT_TRUE(other.Open(kPortNumber, k115200));
  EXPECT_FALSE(port.Open(kPortNumber, k115200));
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::InUse);
  EXPECT_FALSE(port.Open(folder.Path() + "/nothing", k115200));
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::NoSuchPort);
  other.Close();
  EXPECT_TRUE(port.Open(kPortNumber, k115200));
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::None);
}

} // namespace
} // namespace vexa

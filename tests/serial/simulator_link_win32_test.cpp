// The Win32 serial device against the native simulator, run by scripts/test-windows: Wine maps
// COM<VEXA_SIM_PORT> onto the simulator's terminal, and VEXA_SIM_WIRE_LOG names its wire log
// (a Linux path, which Wine reaches through drive Z:).
#include "os/SerialDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/Packets.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireRecord.h"

namespace vexa {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WaitUntil;

class SimulatorLink : public ::testing::Test {
protected:
  void SetUp() override {
    const char* port = std::getenv("VEXA_SIM_PORT");
    const char* log = std::getenv("VEXA_SIM_WIRE_LOG");
    if (!port || !log) GTEST_SKIP() << "no simulator on a mapped COM port";
    wireLog = log;
    ASSERT_TRUE(device.Open(std::atoi(port)));
    ASSERT_TRUE(device.Configure(115200));
    ASSERT_TRUE(device.SetNonBlockingReads());
  }

  void Send(const Bytes& bytes) {
    ASSERT_EQ(device.Write(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    sent.insert(sent.end(), bytes.begin(), bytes.end());
  }

  // Reads until `count` bytes have come since the last Receive; those bytes.
  Bytes Receive(size_t count) {
    const size_t from = received.size();
    WaitUntil([&] {
      uint8_t chunk[4096];
      const int queued = device.QueueLength();
      const int n = device.Read(chunk, queued > 0 ? std::min<int>(queued, sizeof chunk) : 0);
      if (n > 0) received.insert(received.end(), chunk, chunk + n);
      return received.size() - from >= count;
    });
    return Bytes(received.begin() + static_cast<long>(from), received.end());
  }

  // Every byte the simulator logged in one direction.
  Bytes Logged(bool hostToDevice) const {
    Bytes bytes;
    for (const test::WireChunk& chunk : test::ReadWireLog(wireLog))
      if (chunk.hostToDevice == hostToDevice)
        bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
    return bytes;
  }

  static Bytes Packet(PacketCode code, uint16_t param = 0) {
    const PacketHeader header = MakeHeader(code, param);
    return Bytes(header.begin(), header.end());
  }

  SerialDevice device;
  std::string wireLog;
  Bytes sent, received;
};

TEST_F(SimulatorLink, ProbesListsAndDownloadsAPictureByteForByte) {
  Send(Packet(PacketCode::Probe));
  EXPECT_EQ(Receive(4), Packet(PacketCode::ProbeAck));

  Send(Packet(PacketCode::ListPictures));
  const Bytes listHead = Receive(6);
  ASSERT_EQ(listHead[1], static_cast<uint8_t>(PacketCode::PictureList));
  const uint16_t entries = ReadU16(&listHead[4]);
  ASSERT_GT(entries, 0);
  Bytes list = listHead;
  if (list.size() < 6u + 8u * entries) {
    const Bytes rest = Receive(6u + 8u * entries - list.size());
    list.insert(list.end(), rest.begin(), rest.end());
  }
  const uint32_t pictureId = ReadU32(&list[6]);
  const uint32_t size = ReadU32(&list[10]);

  Bytes request = Packet(PacketCode::GetPicture, 4);
  const auto number = U32Bytes(PictureNumberOf(pictureId));
  request.insert(request.end(), number.begin(), number.end());
  Send(request);
  const Bytes block = Receive(12 + size);
  ASSERT_EQ(block.size(), 12 + size);
  EXPECT_EQ(block[1], static_cast<uint8_t>(PacketCode::PictureData));
  EXPECT_EQ(ReadU32(&block[4]), pictureId);
  EXPECT_EQ(ReadU32(&block[8]), size);
  const Bytes jpeg(block.begin() + 12, block.end());
  EXPECT_EQ(jpeg.front(), 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[size - 2], 0xFF);
  EXPECT_EQ(jpeg[size - 1], 0xD9);

  // Nothing lost, added or changed on the way, either way.
  EXPECT_TRUE(WaitUntil([&] { return Logged(true) == sent && Logged(false) == received; }));
}

TEST_F(SimulatorLink, ASecondOpenOfTheHeldPortIsRefused) {
  SerialDevice second;
  EXPECT_FALSE(second.Open(std::atoi(std::getenv("VEXA_SIM_PORT"))));
}

// A read that waited for bytes (a read time-out of 100 ms) would take two seconds here.
TEST_F(SimulatorLink, AReadWithNothingQueuedReturnsAtOnce) {
  uint8_t chunk[64];
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(device.Read(chunk, sizeof chunk), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

} // namespace
} // namespace vexa

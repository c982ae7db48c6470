/*
 * Checks packets the host builds, first as bytes in memory and then as the writers put them on a
 * virtual port that reads them back. Each header is four bytes. A packet with an argument has
 * header parameter bytes 04 00, followed by the four-byte argument low byte first, so 12 goes as
 * 0C 00 00 00.
 */
#include "protocol/HostPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "serial/SerialPort.h"
#include "tests/support/DeviceEnd.h"

namespace vexa {
namespace {

using Bytes = std::vector<uint8_t>;

template <size_t N>
Bytes AsBytes(const std::array<uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

TEST(HostPacketsTest, PacketsWithAnArgument) {
  struct Case {
    PacketCode code;
    uint32_t argument;
    Bytes wire;
  };
  const Case cases[] = {
      {PacketCode::GetPicture, 12, {0xF8, 0x22, 0x04, 0x00, 0x0C, 0x00, 0x00, 0x00}},
      {PacketCode::DeletePicture,
       MakePictureId(0x123456, 0x21),
       {0xF8, 0x23, 0x04, 0x00, 0x56, 0x34, 0x12, 0x21}},
      {PacketCode::GetPicture, 0, {0xF8, 0x22, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(AsBytes(MakePacketWithArgument(c.code, c.argument)), c.wire);
  }
  EXPECT_EQ(AsBytes(kProbeAckPacket), (Bytes{0xF8, 0x91, 0x00, 0x00}));
}

class HostPacketWriteTest : public ::testing::Test {
protected:
  static constexpr uint8_t kPortNumber = 7;
  void SetUp() override {
    ASSERT_TRUE(device.Ok());
    ASSERT_TRUE(port.Open(kPortNumber, 3));
  }

  test::PortFolder folder;
  sim::VirtualPort device{folder.Path(), kPortNumber};
  std::unique_ptr<ReceiveBuffer> buffer = std::make_unique<ReceiveBuffer>();
  std::mutex receiveLock;
  SerialPort port{*buffer, receiveLock};
};

TEST_F(HostPacketWriteTest, WritersPutTheExactBytesOnTheWire) {
  WritePacket(port, PacketCode::ListPictures);
  WritePacket(port, PacketCode::UploadPicture, 1234);
  WritePacket(port, PacketCode::TakeSnapshot, 1);
  WritePacketWithArgument(port, PacketCode::GetPicture, 12);
  // UploadPicture's parameter 1234 goes as D2 04, low byte first, and the four packets arrive in
  // call order.
  const Bytes expected = {0xF8, 0x21, 0x00, 0x00, 0xF8, 0x27, 0xD2, 0x04, 0xF8, 0x28,
                          0x01, 0x00, 0xF8, 0x22, 0x04, 0x00, 0x0C, 0x00, 0x00, 0x00};
  EXPECT_EQ(test::ReceivedByDevice(device, expected.size()), expected);
}

} // namespace
} // namespace vexa

// The faults the simulated microscope plays, as the host sees them on the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "pictures/BmpFile.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "sim/Microscope.h"
#include "tests/sim/HostEnd.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireRecord.h"

namespace vexa::sim {
namespace {

using test::Bytes;
using test::HostEnd;
using test::U32At;
using ::vexa::test::WaitUntil;
using Clock = std::chrono::steady_clock;

// How long nothing more must come where nothing more is expected.
constexpr std::chrono::milliseconds kQuiet{300};

// Uses symlink_status rather than status so the link itself is tested without following it: a link
// whose terminal has gone still counts as present, and the test only sees false once the link is
// removed.
bool LinkExists(const std::string& link) {
  return std::filesystem::exists(std::filesystem::symlink_status(link));
}

const Bytes kProbe{0xF8, 0x31, 0x00, 0x00};
const Bytes kProbeAck{0xF8, 0x91, 0x00, 0x00};
const Bytes kList{0xF8, 0x21, 0x00, 0x00};
// GetPicture framed as the start byte 0xF8, the code, a little-endian param of 4, then the picture
// number 1 as a little-endian 32-bit value.
const Bytes kGetFirst{0xF8, 0x22, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00};
const Bytes kLiveStart{0xF8, 0x29, 0x00, 0x00};

// Each test builds its own microscope on port 5 of a fresh temporary folder; the looping tests
// reset host_ before microscope_ so the host's end is closed before the simulator behind it is
// destroyed.
class FaultTest : public ::testing::Test {
protected:
  // Overwrites portDir and portNumber whatever the caller set, so a case's config can be reused
  // across restarts; calling it again replaces both objects through make_unique.
  void StartWith(SimConfig config) {
    config.portDir = folder_.Path();
    config.portNumber = 5;
    microscope_ = std::make_unique<Microscope>(config);
    ASSERT_TRUE(microscope_->Start());
    host_ = std::make_unique<HostEnd>(microscope_->LinkPath());
    ASSERT_TRUE(host_->Ok());
  }
  // The first entry's size sits at offset 10: 4 header bytes, 2 count bytes, then the 4-byte id. A
  // list under 14 bytes has no first entry (an empty list is 6 bytes), and 0 comes back.
  size_t PictureSize() {
    host_->Send(kList);
    Bytes list = host_->ReadPacket();
    return list.size() >= 14 ? U32At(list, 10) : 0;
  }

  ::vexa::test::TempFolder folder_;
  std::unique_ptr<Microscope> microscope_;
  std::unique_ptr<HostEnd> host_;
};

// Four cases of the two injection flags; each restarts the simulator and expects the probe answer
// followed by exactly the injected packets, ack before discard when both are on.
TEST_F(FaultTest, InjectedPacketsFollowEachAnswer) {
  struct Case {
    bool ack, discard;
    Bytes after;
  };
  const Bytes ack{0xF8, 0xA2, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
  // A discard packet with param 12 whose 12 payload bytes look like three packets (a PictureData
  // header, a probe answer and a memory-full notice); the host must drop them as a whole, 16 bytes
  // in all.
  Bytes discard{0xF8, 0xFE, 0x0C, 0x00};
  for (uint8_t b : {0xF8, 0x83, 0x10, 0x00, 0xF8, 0x91, 0x00, 0x00, 0xF8, 0xA1, 0x00, 0x00})
    discard.push_back(b);
  Bytes both = ack;
  both.insert(both.end(), discard.begin(), discard.end());
  for (const Case& c : {Case{true, false, ack}, Case{false, true, discard}, Case{true, true, both},
                        Case{false, false, {}}}) {
    SCOPED_TRACE(testing::Message() << c.ack << c.discard);
    SimConfig config;
    config.injectAck = c.ack;
    config.injectDiscard = c.discard;
    StartWith(config);
    host_->Send(kProbe);
    Bytes expected = kProbeAck;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    // Read takes a raw byte count rather than ReadPacket, so the lookalike packets inside the
    // discard are compared byte for byte: 4 bytes with no injection, 12 with the ack, 20 with the
    // discard, 28 with both.
    EXPECT_EQ(host_->Read(expected.size()), expected);
    // An empty result from a one-byte read within kQuiet shows nothing came after the expected
    // bytes.
    EXPECT_EQ(host_->Read(1, kQuiet), Bytes{});
    host_.reset();
    microscope_.reset();
  }
}

TEST_F(FaultTest, GarbageBeforeAnAnswerNeverHoldsAStartByte) {
  SimConfig config;
  config.garbage = 300;
  StartWith(config);
  host_->Send(kProbe);
  // 300 garbage bytes plus the 4-byte ProbeAck; no garbage byte may be 0xF8, so a host hunting for
  // the start byte cannot lock onto the noise.
  Bytes got = host_->Read(304);
  ASSERT_EQ(got.size(), 304u);
  for (size_t i = 0; i < 300; ++i) EXPECT_NE(got[i], 0xF8) << i;
  EXPECT_EQ(Bytes(got.begin() + 300, got.end()), kProbeAck);
}

TEST_F(FaultTest, DeviceProbesComeUnasked) {
  SimConfig config;
  config.deviceProbe = true;
  config.deviceProbeMs = 100;
  // The probe arrives without the host sending anything; with noticeFiller it carries the fifth,
  // zero filler byte that HostEnd::ReadPacket expects after code 0x31. Two in a row show the
  // probes repeat.
  for (const bool filler : {false, true}) {
    SCOPED_TRACE(filler);
    config.noticeFiller = filler;
    StartWith(config);
    const Bytes probe =
        filler ? Bytes{0xF8, 0x31, 0x00, 0x00, 0x00} : Bytes{0xF8, 0x31, 0x00, 0x00};
    Bytes twice = probe;
    twice.insert(twice.end(), probe.begin(), probe.end());
    EXPECT_EQ(host_->Read(twice.size()), twice);
    host_.reset();
    microscope_.reset();
  }
}

TEST_F(FaultTest, CutOffStopsTheFirstPictureBlockHalfWayForGood) {
  SimConfig config;
  config.cutOff = true;
  StartWith(config);
  size_t size = PictureSize();
  ASSERT_GT(size, 0u);
  host_->Send(kGetFirst);
  // The cut block stops at 4 + (12 + size) / 2 bytes; for a 9000-byte picture that is 4 + 4506 =
  // 4510 bytes, and the quiet read after it shows the remainder never follows.
  Bytes cut = host_->Read(4 + (12 + size) / 2);
  // At least 12 bytes are needed before reading the length field at offsets 8 to 11.
  ASSERT_GE(cut.size(), 12u);
  EXPECT_EQ(U32At(cut, 8), size);
  EXPECT_EQ(cut.size(), 4 + (12 + size) / 2);
  EXPECT_EQ(host_->Read(1, kQuiet), Bytes{});
  host_->Send(kGetFirst);
  // Only the first block is cut: asking for the same picture again brings the whole 12 + size
  // bytes.
  EXPECT_EQ(host_->ReadPacket().size(), 12 + size);
}

TEST_F(FaultTest, CutOffCanStrikeALaterBlockAndBeFollowedBySilence) {
  SimConfig config;
  config.cutOff = true;
  config.cutOffAt = 2;
  config.cutOffSilenceMs = 1000;
  StartWith(config);
  const size_t size = PictureSize();
  host_->Send(kGetFirst);
  EXPECT_EQ(host_->ReadPacket().size(), 12 + size);
  // Taken before the request that gets cut, so the measured span includes the half block and the
  // 1000 ms of silence after it before the third request is served.
  const auto cutAsked = Clock::now();
  host_->Send(kGetFirst);
  EXPECT_EQ(host_->Read(4 + (12 + size) / 2).size(), 4 + (12 + size) / 2);
  host_->Send(kGetFirst);
  EXPECT_EQ(host_->ReadPacket().size(), 12 + size);
  EXPECT_GE(Clock::now() - cutAsked, std::chrono::milliseconds(1000));
}

TEST_F(FaultTest, OversizedBlockClaimsMoreThanParamCarries) {
  SimConfig config;
  config.oversizedBlocks = true;
  StartWith(config);
  size_t size = PictureSize();
  host_->Send(kGetFirst);
  // Read rather than ReadPacket, because ReadPacket trusts the param 0xFFFF and would stop at
  // 65535 payload bytes; 70000 plus the 8 bytes of id and length (70008) cannot fit in a 16-bit
  // param.
  Bytes block = host_->Read(12 + 70000);
  ASSERT_EQ(block.size(), 12u + 70000u);
  EXPECT_EQ(host_->Read(1, kQuiet), Bytes{});
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{0xF8, 0x83, 0xFF, 0xFF}));
  EXPECT_EQ(U32At(block, 8), 70000u);
  QImage picture;
  // Only the picture's own size bytes after the 12-byte header are decoded: the real picture leads
  // the oversized payload.
  EXPECT_TRUE(DecodeJpegBytes(picture, block.data() + 12, size));
}

TEST_F(FaultTest, ListAnnouncesAtLeastTheAskedEntries) {
  SimConfig config;
  config.pictures = 2;
  config.listEntries = 70;
  StartWith(config);
  host_->Send(kList);
  Bytes list = host_->ReadPacket();
  ASSERT_EQ(list.size(), 4u + 2u + 70u * 8u);
  // With 70 announced entries the param is 8 * 70 + 1 = 561 = 0x0231, sent as 0x31 0x02, followed
  // by the count 70; the last entry's number in the low 24 bits is 70 although only 2 pictures are
  // stored.
  EXPECT_EQ(Bytes(list.begin(), list.begin() + 6), (Bytes{0xF8, 0x82, 0x31, 0x02, 70, 0}));
  EXPECT_EQ(U32At(list, 6 + 8 * 69) & 0xFFFFFF, 70u);
}

// The device's wire log shows the pause: the first 10 bytes, then the rest no less than the
// stall later; the same picture asked again comes in one piece.
TEST_F(FaultTest, StallPausesTheFirstLongTransferOnce) {
  SimConfig config;
  config.stallAfter = 10;
  config.stallMs = 2000;
  config.wireLog = folder_ / "wire.log";
  StartWith(config);
  host_->Send(kGetFirst);
  const Bytes first = host_->ReadPacket();
  ASSERT_GT(first.size(), 12u);
  host_->Send(kGetFirst);
  EXPECT_EQ(host_->ReadPacket(), first);
  // The wire log is read only once the simulator has stopped.
  microscope_->Stop();

  // Only device-to-host chunks: the first answer split at 10 bytes by the stall, then the repeated
  // answer in one chunk.
  std::vector<::vexa::test::WireChunk> sent;
  for (const auto& chunk : ::vexa::test::ReadWireLog(config.wireLog))
    if (!chunk.hostToDevice) sent.push_back(chunk);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].bytes.size(), 10u);
  EXPECT_EQ(sent[1].bytes.size(), first.size() - 10);
  // The log writes seconds with six decimals, so a gap of exactly stallMs may read up to 1e-5 s
  // short.
  const double roundingOfTheLog = 1e-5;
  EXPECT_GE(sent[1].seconds - sent[0].seconds, config.stallMs / 1000.0 - roundingOfTheLog);
  EXPECT_EQ(sent[2].bytes, first);
}

TEST_F(FaultTest, PortVanishesMidTransferAndComesBack) {
  SimConfig config;
  config.vanishAfter = 20;
  config.returnMs = 2000;
  StartWith(config);
  std::string link = microscope_->LinkPath();
  host_->Send(kGetFirst);
  // The hang-up may take away what the host had not read yet; nothing past the 20 bytes comes.
  EXPECT_LE(host_->Read(20, kQuiet).size(), 20u);
  ASSERT_TRUE(WaitUntil([&] { return !LinkExists(link); }));
  // Send returns false once write fails with an error other than EAGAIN or EINTR.
  EXPECT_FALSE(host_->Send(kProbe)); // the host's end has hung up
  ASSERT_TRUE(WaitUntil([&] { return LinkExists(link); }));
  // The old host end stays hung up; talking to the device again needs a fresh open of the link
  // once it has reappeared.
  HostEnd again(link);
  ASSERT_TRUE(again.Ok());
  again.Send(kProbe);
  EXPECT_EQ(again.Read(4), kProbeAck);
}

// Unplugged part-way through an upload: the picture is lost, the rest of its bytes are not taken
// for a picture, and the device answers again once it is back.
TEST_F(FaultTest, PortVanishesMidUploadAndTheUploadIsLost) {
  SimConfig config;
  config.pictures = 2;
  config.vanishAfter = 64;
  config.returnMs = 1000;
  StartWith(config);
  const std::string link = microscope_->LinkPath();
  // An upload of 200 bytes, of which three 32-byte pieces (96 bytes) are sent before the port
  // vanishes after 64 bytes.
  host_->Send(Bytes{0xF8, 0x27, 200, 0x00});
  for (int piece = 0; piece < 3; ++piece) {
    host_->Send(Bytes(32, static_cast<uint8_t>(0x10 + piece)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(WaitUntil([&] { return !LinkExists(link); }));
  ASSERT_TRUE(WaitUntil([&] { return LinkExists(link); }));
  HostEnd again(link);
  ASSERT_TRUE(again.Ok());
  // 200 - 96 = 104 bytes: the tail the host would have sent had the port stayed; the device must
  // drop them rather than store a picture.
  again.Send(Bytes(104, 0x33)); // the rest of the upload, once the device is back
  again.Send(kProbe);
  EXPECT_EQ(again.Read(4), kProbeAck);
  // Still the 2 configured pictures: neither the lost upload nor its tail was stored.
  EXPECT_EQ(microscope_->PictureCount(), 2u);
}

TEST_F(FaultTest, BadFramesAlternateWithGoodOnes) {
  SimConfig config;
  config.badFrames = true;
  config.frameRate = 25;
  StartWith(config);
  host_->Send(kLiveStart);
  std::vector<bool> decoded;
  for (int i = 0; i < 4; ++i) {
    Bytes frame = host_->ReadPacket();
    // More than the 12-byte PictureData header, so there is JPEG data to try decoding.
    ASSERT_GT(frame.size(), 12u);
    QImage picture;
    decoded.push_back(DecodeJpegBytes(picture, frame.data() + 12, frame.size() - 12));
  }
  // Live frames start with a decodable one and alternate after that.
  EXPECT_EQ(decoded, (std::vector<bool>{true, false, true, false}));
}

TEST_F(FaultTest, LineRatePacesBytesLikeTheSerialLine) {
  SimConfig config;
  config.lineRate = true;
  StartWith(config);
  host_->Send(kList);
  // The list is read first so that only the picture block is timed.
  host_->ReadPacket();
  auto start = Clock::now();
  host_->Send(kGetFirst);
  Bytes block = host_->ReadPacket();
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  // A block over 2000 bytes needs at least 2000 * 10 * 1000 / 115200 = 173 ms on the line, well
  // above the 20 ms slack allowed.
  ASSERT_GT(block.size(), 2000u);
  // 10 bits per byte at 115200 bit/s; the bytes cannot come faster than the line carries them.
  EXPECT_GE(took.count() + 20, static_cast<long>(block.size() * 10 * 1000 / 115200));
}

} // namespace
} // namespace vexa::sim

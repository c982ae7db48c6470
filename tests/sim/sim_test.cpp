// The simulated microscope as a host sees it through its port.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "pictures/BmpFile.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"
#include "sim/Microscope.h"
#include "tests/sim/HostEnd.h"
#include "tests/support/TempFolder.h"

namespace vexa::sim {
namespace {

using test::Bytes;
using test::HostEnd;
using test::U32At;

// Every packet starts with 0xF8, then the code, then a 16-bit little-endian param.
const Bytes kProbe{0xF8, 0x31, 0x00, 0x00};
const Bytes kProbeAck{0xF8, 0x91, 0x00, 0x00};
const Bytes kList{0xF8, 0x21, 0x00, 0x00};
const Bytes kDeleteAll{0xF8, 0x24, 0x00, 0x00};
// Snapshot carries param 1 with no payload.
const Bytes kSnapshot{0xF8, 0x28, 0x01, 0x00};
const Bytes kLiveStart{0xF8, 0x29, 0x00, 0x00};
const Bytes kLiveStop{0xF8, 0x2A, 0x00, 0x00};
const Bytes kMemoryFull{0xF8, 0xA1, 0x00, 0x00};

// Builds a command with param 4 and a little-endian 32-bit value: WithU32(0x22, 2) gives F8 22 04
// 00 02 00 00 00.
Bytes WithU32(uint8_t code, uint32_t value) {
  return {0xF8,
          code,
          0x04,
          0x00,
          static_cast<uint8_t>(value),
          static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}
// GetPicture is asked by the picture's number alone, so callers mask an id to its low 24 bits;
// DeletePicture is called here with both full ids and bare numbers.
Bytes GetPicture(uint32_t number) { return WithU32(0x22, number); }
Bytes DeletePicture(uint32_t id) { return WithU32(0x23, id); }
// Key n is code 0x40 + n, so Key(8) sends 0x48.
Bytes Key(int n) { return {0xF8, static_cast<uint8_t>(0x40 + n), 0x00, 0x00}; }
// Only the header: the upload's bytes follow in separate sends, paced by SendPaced.
Bytes UploadHeader(uint16_t length) {
  return {0xF8, 0x27, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
}

// The host's pacing of upload data: 32 bytes every 20 ms.
void SendPaced(const HostEnd& host, const Bytes& data) {
  // The last piece is whatever is left: 200 bytes go as six 32-byte pieces and one of 8, with 20
  // ms after each.
  for (size_t at = 0; at < data.size(); at += 32) {
    host.Send(Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(std::min(at + 32, data.size()))));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct ListedEntry {
  uint32_t id;
  uint32_t size;
};

// Checks the PictureList layout and returns its entries.
std::vector<ListedEntry> ParseList(const Bytes& packet) {
  std::vector<ListedEntry> entries;
  EXPECT_GE(packet.size(), 6u);
  if (packet.size() < 6) return entries;
  EXPECT_EQ(packet[0], 0xF8);
  EXPECT_EQ(packet[1], 0x82);
  size_t param = packet[2] | packet[3] << 8;
  size_t count = packet[4] | packet[5] << 8;
  // param counts the two count bytes plus 8 per entry, less one: for 3 entries 8 * 3 + 1 = 25
  // (0x19).
  EXPECT_EQ(param, 8 * count + 1);
  // The whole packet is 4 header bytes + param + 1: for 3 entries 4 + 25 + 1 = 30 = 4 + 2 + 24.
  EXPECT_EQ(packet.size(), 4 + param + 1);
  // Stops at the packet's end as well as at the count, so a short packet yields fewer entries
  // instead of reads past its end.
  for (size_t i = 0; i < count && 6 + 8 * i + 8 <= packet.size(); ++i)
    entries.push_back({U32At(packet, 6 + 8 * i), U32At(packet, 10 + 8 * i)});
  return entries;
}

// Checks the PictureData layout and returns the JPEG bytes.
Bytes PictureBytes(const Bytes& packet, uint32_t* id = nullptr) {
  EXPECT_GE(packet.size(), 12u);
  if (packet.size() < 12) return {};
  EXPECT_EQ(packet[0], 0xF8);
  EXPECT_EQ(packet[1], 0x83);
  size_t param = packet[2] | packet[3] << 8;
  // param covers the 4-byte id, the 4-byte length and the JPEG, so it must equal 8 plus the length
  // at offset 8.
  EXPECT_EQ(param, 8 + U32At(packet, 8));
  EXPECT_EQ(packet.size(), 4 + param);
  if (id) *id = U32At(packet, 4);
  return Bytes(packet.begin() + 12, packet.end());
}

QImage Decoded(const Bytes& jpeg) {
  QImage bitmap;
  std::string error;
  // A failed decode reports the decoder's error text and returns the image as it stands.
  EXPECT_TRUE(DecodeJpegBytes(bitmap, jpeg.data(), jpeg.size(), &error)) << error;
  return bitmap;
}

class SimTest : public ::testing::Test {
protected:
  // Starts a microscope on port 3 of a temporary folder and opens the host's end.
  void StartWith(SimConfig config) {
    config.portDir = folder_.Path();
    config.portNumber = 3;
    microscope_ = std::make_unique<Microscope>(config);
    ASSERT_TRUE(microscope_->Start());
    // Port 3 in the temporary folder must appear as the link ttyUSB3.
    ASSERT_EQ(microscope_->LinkPath(), folder_ / "ttyUSB3");
    host_ = std::make_unique<HostEnd>(microscope_->LinkPath());
    ASSERT_TRUE(host_->Ok());
  }
  std::vector<ListedEntry> List() {
    host_->Send(kList);
    return ParseList(host_->ReadPacket());
  }
  // Nothing at all arrives within ms.
  void ExpectSilence(int ms) { EXPECT_EQ(host_->Read(1, std::chrono::milliseconds(ms)), Bytes{}); }

  ::vexa::test::TempFolder folder_;
  std::unique_ptr<Microscope> microscope_;
  std::unique_ptr<HostEnd> host_;
};

TEST_F(SimTest, ProbeIsAnsweredAfterTheDelay) {
  SimConfig config;
  config.probeDelayMs = 400;
  StartWith(config);
  // Timed from just before sending, so the answer must come no sooner than the 400 ms delay.
  auto sent = std::chrono::steady_clock::now();
  host_->Send(kProbe);
  EXPECT_EQ(host_->Read(4), kProbeAck);
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(400));
}

TEST_F(SimTest, ListOfThreePicturesHasTheExactLayout) {
  SimConfig config;
  config.pictures = 3;
  config.zoomCodes = {0x00, 0x2F, 0x0A};
  StartWith(config);
  host_->Send(kList);
  Bytes packet = host_->ReadPacket();
  ASSERT_EQ(packet.size(), 4u + 2u + 24u);
  // Param 0x19 = 25 = 8 * 3 + 1, then the count 3.
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 6), (Bytes{0xF8, 0x82, 0x19, 0x00, 0x03, 0x00}));
  std::vector<ListedEntry> entries = ParseList(packet);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, 0x00000001u);
  // Each id is the picture's zoom code in the top byte over its number, counted from 1: zoom 0x2F
  // and number 2 give 0x2F000002.
  EXPECT_EQ(entries[1].id, 0x2F000002u);
  EXPECT_EQ(entries[2].id, 0x0A000003u);
  for (const ListedEntry& entry : entries) {
    host_->Send(GetPicture(entry.id & 0xFFFFFF));
    EXPECT_EQ(PictureBytes(host_->ReadPacket()).size(), entry.size);
  }
}

TEST_F(SimTest, DeletionsShapeTheNextList) {
  struct Case {
    const char* name;
    std::vector<Bytes> commands;
    std::vector<uint32_t> listedIds;
  };
  const std::vector<Case> cases{
      {"nothing deleted", {}, {0x00000001, 0x20000002, 0x00000003}},
      {"second by its id", {DeletePicture(0x20000002)}, {0x00000001, 0x00000003}},
      {"first and third", {DeletePicture(1), DeletePicture(3)}, {0x20000002}},
      {"unknown number", {DeletePicture(9)}, {0x00000001, 0x20000002, 0x00000003}},
      {"all", {kDeleteAll}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config;
    config.zoomCodes = {0x00, 0x20};
    StartWith(config);
    // Commands go out without waiting for answers; List() follows and is served after them.
    for (const Bytes& command : c.commands) host_->Send(command);
    std::vector<uint32_t> ids;
    for (const ListedEntry& entry : List()) ids.push_back(entry.id);
    EXPECT_EQ(ids, c.listedIds);
    host_.reset();
    microscope_.reset();
  }
}

// An empty list is param 1 with a zero count, and nothing follows it.
TEST_F(SimTest, EmptyListIsParamOneAndTheCountBytesOnly) {
  SimConfig config;
  config.pictures = 0;
  StartWith(config);
  host_->Send(kList);
  EXPECT_EQ(host_->ReadPacket(), (Bytes{0xF8, 0x82, 0x01, 0x00, 0x00, 0x00}));
  ExpectSilence(200);
}

TEST_F(SimTest, GetPictureSendsAJpegOfTheStoredSizeWithItsZoomCode) {
  SimConfig config;
  config.zoomCodes = {0x05, 0x2A};
  StartWith(config);
  host_->Send(GetPicture(2));
  uint32_t id = 0;
  QImage picture = Decoded(PictureBytes(host_->ReadPacket(), &id));
  // Picture 2 comes back under its full id, zoom code 0x2A in the top byte.
  EXPECT_EQ(id, 0x2A000002u);
  EXPECT_EQ(picture.width(), 320);
  EXPECT_EQ(picture.height(), 240);
}

// The stored pictures' quality sets their size (the download benchmark wants pictures of about
// 8 KB); both decode to the same 320 x 240 picture.
TEST_F(SimTest, PictureQualitySetsTheSizeOfTheStoredPictures) {
  std::vector<size_t> sizes;
  for (int quality : {85, 97}) {
    SimConfig config;
    config.pictureQuality = quality;
    StartWith(config);
    host_->Send(GetPicture(1));
    const Bytes jpeg = PictureBytes(host_->ReadPacket(), nullptr);
    EXPECT_EQ(Decoded(jpeg).width(), 320);
    sizes.push_back(jpeg.size());
    host_.reset();
    microscope_.reset();
  }
  // The quality 97 picture must exceed the quality 85 one by more than a quarter: 8000 bytes at 85
  // needs over 10000 at 97.
  EXPECT_GT(sizes[1], sizes[0] * 5 / 4) << sizes[0] << " and " << sizes[1] << " bytes";
}

TEST_F(SimTest, UnknownPictureGetsNoAnswerAndTheNextCommandIsServed) {
  StartWith(SimConfig{});
  // No such picture: no answer at all, and the device goes on to serve the next command.
  host_->Send(GetPicture(77));
  ExpectSilence(300);
  host_->Send(kProbe);
  EXPECT_EQ(host_->Read(4), kProbeAck);
}

TEST_F(SimTest, StrayBytesBeforeACommandAreSkipped) {
  StartWith(SimConfig{});
  // A zero byte and an F8 99 fragment come before the probe; the fragment must not swallow the F8
  // that starts the real command.
  host_->Send({0x00, 0xF8, 0x99, 0xF8, 0x31, 0x00, 0x00});
  EXPECT_EQ(host_->Read(4), kProbeAck);
}

TEST_F(SimTest, ZoomKeysSetTheZoomCodeOfTheNextSnapshot) {
  struct Case {
    std::vector<int> keys;
    uint8_t zoomCode;
  };
  // Key 8 steps the zoom up and key 6 down: 15 steps give 0x0F, the 16th jumps to 0x20, 40 stop at
  // 0x2F, and 17 up then 2 down land back on 0x0F.
  const std::vector<Case> cases{
      {{}, 0x00},
      {{8}, 0x01},
      {{8, 8, 6}, 0x01},
      {{6}, 0x00},
      {std::vector<int>(15, 8), 0x0F},
      {std::vector<int>(16, 8), 0x20},
      {std::vector<int>(40, 8), 0x2F},
      {[] {
         std::vector<int> k(17, 8);
         k.push_back(6);
         k.push_back(6);
         return k;
       }(),
       0x0F},
      {{8, 1, 2, 3, 4, 5, 7}, 0x01}, // last: it leaves the picture locked
  };
  SimConfig config;
  config.pictures = 2;
  StartWith(config);
  // Two stored pictures, so the first snapshot is number 3 and each one after it takes the next.
  uint32_t expectedNumber = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom code " << int(c.zoomCode));
    // 32 presses of key 6 bring the zoom back to the bottom before each case's keys.
    for (int i = 0; i < 32; ++i) host_->Send(Key(6));
    for (int key : c.keys) host_->Send(Key(key));
    host_->Send(kSnapshot);
    uint32_t id = 0;
    QImage picture = Decoded(PictureBytes(host_->ReadPacket(), &id));
    EXPECT_EQ(id, static_cast<uint32_t>(c.zoomCode) << 24 | expectedNumber++);
    EXPECT_EQ(picture.width(), 320);
  }
  // Every snapshot is stored: 2 pictures plus one per case, 11 in all.
  EXPECT_EQ(List().size(), 2 + cases.size());
}

TEST_F(SimTest, ZoomChangesThePictureAndLockFreezesIt) {
  StartWith(SimConfig{});
  auto snapshot = [&] {
    host_->Send(kSnapshot);
    return PictureBytes(host_->ReadPacket());
  };
  Bytes wide = snapshot();
  host_->Send(Key(8));
  Bytes closer = snapshot();
  EXPECT_NE(wide, closer);
  host_->Send(Key(7));
  host_->Send(Key(4));
  EXPECT_EQ(snapshot(), closer);
  host_->Send(Key(7));
  EXPECT_NE(snapshot(), closer);
  host_->Send(Key(2));
  EXPECT_EQ(snapshot(), closer);
}

TEST_F(SimTest, PacedUploadIsStoredAndListed) {
  SimConfig config;
  config.pictures = 3;
  StartWith(config);
  host_->Send(Key(8));
  Bytes data(200);
  // The data start with 0xF8 and hold that byte again further on: upload bytes that look like a
  // start byte must be stored, not parsed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 0xF8);
  host_->Send(UploadHeader(200));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  SendPaced(*host_, data);
  std::vector<ListedEntry> entries = List();
  ASSERT_EQ(entries.size(), 4u);
  // The single Key(8) before the upload gives zoom code 0x01 on the new picture, number 4.
  EXPECT_EQ(entries[3].id, 0x01000004u);
  EXPECT_EQ(entries[3].size, 200u);
  host_->Send(GetPicture(4));
  EXPECT_EQ(PictureBytes(host_->ReadPacket()), data);
}

TEST_F(SimTest, UploadBeyondTheMemoryLimitIsRefusedAtOnce) {
  struct Case {
    uint16_t length;
    bool refused;
  };
  for (const Case& c : {Case{100, false}, Case{101, true}, Case{65528, true}}) {
    SCOPED_TRACE(c.length);
    SimConfig config;
    config.pictures = 0;
    // A limit of 100 lets 100 bytes in and refuses 101; the 65528-byte case runs with a limit of
    // 0.
    config.memoryLimit = c.refused && c.length > 1000 ? 0 : 100;
    StartWith(config);
    host_->Send(UploadHeader(c.length));
    if (c.refused) {
      // A refused upload is answered at once with the memory-full notice, before any data is sent.
      EXPECT_EQ(host_->Read(4), kMemoryFull);
    } else {
      ExpectSilence(100);
      SendPaced(*host_, Bytes(c.length, 0x11));
    }
    EXPECT_EQ(List().size(), c.refused ? 0u : 1u);
    host_.reset();
    microscope_.reset();
  }
}

TEST_F(SimTest, BytesOfARefusedUploadAreDroppedEvenWhereTheyLookLikeCommands) {
  SimConfig config;
  config.pictures = 0;
  config.memoryLimit = 10;
  StartWith(config);
  host_->Send(UploadHeader(64));
  EXPECT_EQ(host_->Read(4), kMemoryFull);
  Bytes lookalike{0xFF, 0xD8};
  // 2 + 16 * 4 = 66 bytes: the 64 the refused upload announced, then 00 00 left over from the last
  // lookalike List.
  for (int i = 0; i < 16; ++i) lookalike.insert(lookalike.end(), kList.begin(), kList.end());
  SendPaced(*host_, lookalike);
  EXPECT_EQ(List().size(), 0u);
  // None of the 16 lookalike List commands may bring an answer.
  ExpectSilence(300);
}

TEST_F(SimTest, LiveFramesFlowUntilLiveStop) {
  for (auto [width, height] : {std::pair{320, 240}, std::pair{640, 480}}) {
    SCOPED_TRACE(width);
    SimConfig config;
    config.frameWidth = width;
    config.frameHeight = height;
    config.frameRate = 20;
    StartWith(config);
    host_->Send(kLiveStart);
    for (int frame = 0; frame < 3; ++frame) {
      uint32_t id = 0;
      QImage picture = Decoded(PictureBytes(host_->ReadPacket(), &id));
      EXPECT_EQ(picture.width(), width);
      EXPECT_EQ(picture.height(), height);
      // Live frames carry zoom code 0 in the top byte of their id.
      EXPECT_EQ(id >> 24, 0u);
    }
    host_->Send(kLiveStop);
    // Commands are served in order: once the probe is answered, LiveStop has been handled.
    host_->Send(kProbe);
    Bytes packet;
    // Frames still in flight before the probe answer are skipped; the loop ends on the answer or
    // on an empty read after a time-out.
    do packet = host_->ReadPacket();
    while (!packet.empty() && packet != kProbeAck);
    EXPECT_EQ(packet, kProbeAck);
    // 400 ms is eight frame periods at 20 frames a second, so any frame still flowing would show.
    ExpectSilence(400);
    host_.reset();
    microscope_.reset();
  }
}

TEST_F(SimTest, WireLogHoldsEveryByteEachWay) {
  SimConfig config;
  config.wireLog = folder_ / "wire.log";
  config.pictures = 0;
  StartWith(config);
  host_->Send(kProbe);
  EXPECT_EQ(host_->Read(4), kProbeAck);
  host_->Send(kList);
  EXPECT_EQ(host_->ReadPacket().size(), 6u);
  // Stopped before the log file is read.
  microscope_->Stop();
  std::ifstream log(config.wireLog);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // A line is seconds with six decimals, a direction (H>D host to device, D>H device to host),
  // then upper-case hex bytes.
  const std::regex shape(R"(\d+\.\d{6} (H>D|D>H)( [0-9A-F]{2})+)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
  // Strips the timestamp, up to and including the first space.
  auto body = [](const std::string& line) { return line.substr(line.find(' ') + 1); };
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(body(lines[0]), "H>D F8 31 00 00");
  EXPECT_EQ(body(lines[1]), "D>H F8 91 00 00");
  EXPECT_EQ(body(lines[2]), "H>D F8 21 00 00");
  EXPECT_EQ(body(lines[3]), "D>H F8 82 01 00 00 00");
}

} // namespace
} // namespace vexa::sim

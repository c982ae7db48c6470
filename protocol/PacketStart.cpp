/*
 * Classifies a run of received bytes as a packet start (Yes), not a packet start (No), or too
 * short to tell (Undecided). It checks the start byte and the code byte, then, for list,
 * picture-data and ack packets, checks that the header's u16 Param agrees with the count or length
 * that follows it. Needs turns a length check and an agreement test into that three-way answer.
 */
#include "protocol/PacketStart.h"

#include "protocol/Packets.h"

namespace vexa {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kListCountEnd = kHeaderSize + 2;
// 4 header bytes plus the 8-byte block header end at byte 12, just past the block's DataLength at
// offset 8.
constexpr size_t kBlockHeaderEnd = kLongestPacketStart;
constexpr uint16_t kAckLength = 4;
constexpr uint32_t kBlockHeaderSize = 8;
constexpr uint32_t kEntrySize = 8;

// Too few bytes give Undecided before agrees is consulted, so each caller's agrees also tests
// count itself before reading.
PacketStart Needs(size_t count, size_t need, bool agrees) {
  if (count < need) return PacketStart::Undecided;
  return agrees ? PacketStart::Yes : PacketStart::No;
}

} // namespace

PacketStart ClassifyPacketStart(const uint8_t* bytes, size_t count) {
  if (count == 0) return PacketStart::Undecided;
  if (bytes[0] != kStartByte) return PacketStart::No;
  if (count < kHeaderSize) return PacketStart::Undecided;
  const uint16_t param = ReadU16(bytes + 2);
  switch (static_cast<PacketCode>(bytes[1])) {
    case PacketCode::Probe:
    case PacketCode::ProbeAck:
    case PacketCode::MemoryFull:
    case PacketCode::DiscardBlock: return PacketStart::Yes;
    case PacketCode::Ack: return param == kAckLength ? PacketStart::Yes : PacketStart::No;
    case PacketCode::PictureList:
      // The payload is Param + 1 bytes: a 2-byte count plus 8 bytes per entry, so a count of 3
      // needs Param 25.
      return Needs(
          count, kListCountEnd,
          count >= kListCountEnd && param == kEntrySize * ReadU16(bytes + kHeaderSize) + 1);
    case PacketCode::PictureData:
      // Param must hold the block header plus exactly DataLength bytes, e.g. Param 108 with
      // DataLength 100.
      return Needs(count, kBlockHeaderEnd,
                   count >= kBlockHeaderEnd && param >= kBlockHeaderSize &&
                       ReadU32(bytes + kHeaderSize + 4) == param - kBlockHeaderSize);
    default: return PacketStart::No;
  }
}

} // namespace vexa

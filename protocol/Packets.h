#pragma once
// The wire protocol: 4-byte headers F8 <code> <u16 Param>, little-endian integers.
#include <array>
#include <cstdint>

namespace vexa {

constexpr uint8_t kStartByte = 0xF8;

enum class PacketCode : uint8_t {
  Attach = 0x11,
  Detach = 0x12,
  ListPictures = 0x21,
  GetPicture = 0x22,
  DeletePicture = 0x23,
  DeleteAllPictures = 0x24,
  UploadPicture = 0x27,
  TakeSnapshot = 0x28,
  LiveStart = 0x29,
  LiveStop = 0x2A,
  Probe = 0x31,
  Key1 = 0x41, // up
  Key2 = 0x42, // left
  Key3 = 0x43, // centre
  Key4 = 0x44, // right
  Key5 = 0x45, // down
  Key6 = 0x46, // zoom out
  Key7 = 0x47, // lock
  Key8 = 0x48, // zoom in
  PictureList = 0x82,
  PictureData = 0x83,
  ProbeAck = 0x91,
  MemoryFull = 0xA1,
  Ack = 0xA2,
  DiscardBlock = 0xFE,
};

// The first two bytes of a packet read as one little-endian number: code * 256 + 0xF8.
constexpr uint16_t HeaderWord(PacketCode code) {
  return static_cast<uint16_t>(static_cast<uint8_t>(code) << 8 | kStartByte);
}

using PacketHeader = std::array<uint8_t, 4>;

constexpr PacketHeader MakeHeader(PacketCode code, uint16_t param = 0) {
  return {kStartByte, static_cast<uint8_t>(code), static_cast<uint8_t>(param & 0xFF),
          static_cast<uint8_t>(param >> 8)};
}

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline std::array<uint8_t, 4> U32Bytes(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// PictureId: bits 0-23 PictureNumber, bits 24-31 ZoomCode.
constexpr uint32_t PictureNumberOf(uint32_t pictureId) { return pictureId & 0xFFFFFF; }
constexpr uint8_t ZoomCodeOf(uint32_t pictureId) { return static_cast<uint8_t>(pictureId >> 24); }
constexpr uint32_t MakePictureId(uint32_t number, uint8_t zoomCode) {
  return (number & 0xFFFFFF) | static_cast<uint32_t>(zoomCode) << 24;
}

constexpr uint32_t kBlockSlotSize = 65536;

} // namespace vexa

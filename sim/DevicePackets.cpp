/*
 * Builds each device packet as one byte vector: a header made by MakeHeader from a code and a
 * 16-bit Param, followed by its fields appended in wire order. Every packet starts from Header and
 * only grows at its end through Append.
 */
#include "sim/DevicePackets.h"

#include <algorithm>

namespace vexa::sim {

namespace {

// Grows the vector and copies into it, rather than inserting at its end: GCC 12 at -O3 warns of a
// write past the new storage when it inlines a range insert into a short vector.
void Append(Bytes& out, const uint8_t* bytes, size_t count) {
  const size_t at = out.size();
  out.resize(at + count);
  std::copy_n(bytes, count, out.begin() + static_cast<std::ptrdiff_t>(at));
}

// Fixed-size overload, so a whole header or U32Bytes result goes in with no count to get wrong.
template <size_t N>
void Append(Bytes& out, const std::array<uint8_t, N>& bytes) {
  Append(out, bytes.data(), N);
}

Bytes Header(PacketCode code, uint16_t param) {
  Bytes out;
  Append(out, MakeHeader(code, param));
  return out;
}

} // namespace

Bytes HeaderOnly(PacketCode code) { return Header(code, 0); }

Bytes Notice(PacketCode code, bool withFiller) {
  Bytes out = HeaderOnly(code);
  if (withFiller) out.push_back(0x00);
  return out;
}

Bytes PictureListPacket(const std::vector<ListEntry>& entries) {
  // The clamp keeps 8 * count + 1 within 16 bits: 8191 entries give Param 65529.
  size_t count = std::min(entries.size(), kMaxListEntries);
  Bytes out = Header(PacketCode::PictureList, static_cast<uint16_t>(8 * count + 1));
  // Count goes out low byte first; 300 entries give 2C 01.
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(static_cast<uint8_t>(count >> 8));
  for (size_t i = 0; i < count; ++i) {
    Append(out, U32Bytes(entries[i].pictureId));
    Append(out, U32Bytes(entries[i].size));
  }
  return out;
}

Bytes PictureDataPacket(uint32_t pictureId, const Bytes& jpeg) {
  // Param counts both u32 fields plus the picture, so a 65527-byte picture reaches exactly 65535.
  Bytes out = Header(PacketCode::PictureData, static_cast<uint16_t>(8 + jpeg.size()));
  Append(out, U32Bytes(pictureId));
  Append(out, U32Bytes(static_cast<uint32_t>(jpeg.size())));
  Append(out, jpeg.data(), jpeg.size());
  return out;
}

Bytes OversizedPictureDataPacket(uint32_t pictureId, const Bytes& jpeg, uint32_t claimedLength) {
  Bytes out = Header(PacketCode::PictureData, 0xFFFF);
  Append(out, U32Bytes(pictureId));
  Append(out, U32Bytes(claimedLength));
  // Longer pictures are cut to the claim, shorter ones padded with zeros: a 5000-byte picture with
  // a claim of 70000 sends 5000 bytes, then 65000 zeros.
  Append(out, jpeg.data(), std::min<size_t>(jpeg.size(), claimedLength));
  out.resize(out.size() + (claimedLength > jpeg.size() ? claimedLength - jpeg.size() : 0), 0);
  return out;
}

Bytes AckPacket() {
  Bytes out = Header(PacketCode::Ack, 4);
  Append(out, std::array<uint8_t, 4>{});
  return out;
}

Bytes DiscardBlockPacket(const Bytes& payload) {
  Bytes out = Header(PacketCode::DiscardBlock, static_cast<uint16_t>(payload.size()));
  Append(out, payload.data(), payload.size());
  return out;
}

} // namespace vexa::sim

#pragma once
// The packets the microscope sends, as bytes ready for the wire.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/Packets.h"

namespace vexa::sim {

using Bytes = std::vector<uint8_t>;

struct ListEntry {
  uint32_t pictureId;
  uint32_t size;
};

// Largest count a PictureList can announce (its Param is 8 * Count + 1 in 16 bits).
constexpr size_t kMaxListEntries = (0xFFFF - 1) / 8;

// A header alone.
Bytes HeaderOnly(PacketCode code);
// A notice (Probe, ProbeAck, MemoryFull): its header alone, or followed by one filler byte as
// some devices send it.
Bytes Notice(PacketCode code, bool withFiller);
// F8 82, Param 8 * Count + 1, u16 Count, Count entries {PictureId, Size}. At most
// kMaxListEntries entries are taken.
Bytes PictureListPacket(const std::vector<ListEntry>& entries);
// F8 83, Param 8 + DataLength, PictureId, DataLength, the picture bytes. The picture must be at
// most 65527 bytes.
Bytes PictureDataPacket(uint32_t pictureId, const Bytes& jpeg);
// A block that claims claimedLength picture bytes (more than Param can carry): Param 65535,
// DataLength claimedLength, then the picture padded with zeros to claimedLength bytes.
Bytes OversizedPictureDataPacket(uint32_t pictureId, const Bytes& jpeg, uint32_t claimedLength);
// F8 A2 04 00 and four bytes.
Bytes AckPacket();
// F8 FE, Param = payload length, payload.
Bytes DiscardBlockPacket(const Bytes& payload);

} // namespace vexa::sim

#pragma once
// Whether bytes begin a packet whose header agrees with its payload. Used where a payload was
// interrupted by a silence on the line: the bytes that come after it are either the late rest of
// that payload or, when a device gave up on it, the next packet.
#include <cstddef>
#include <cstdint>

namespace vexa {

enum class PacketStart { Yes, No, Undecided };

// The most bytes ClassifyPacketStart looks at: a PictureData header and its block header.
constexpr size_t kLongestPacketStart = 12;

// Undecided: the bytes start like a packet, but too few are held to tell.
// A PictureData header must frame its DataLength exactly, a PictureList its count and an Ack its
// four bytes; a notice or a DiscardBlock is told by its first two bytes.
PacketStart ClassifyPacketStart(const uint8_t* bytes, size_t count);

} // namespace vexa

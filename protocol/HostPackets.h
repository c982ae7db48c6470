#pragma once
// The packets the host sends, as the exact bytes that go on the wire, and their writers.
// A header is one 4-byte write; a 4-byte argument follows in a second 4-byte write.
#include <array>
#include <cstdint>

#include "protocol/Packets.h"

namespace vexa {

class SerialPort;

constexpr uint16_t kArgumentLength = 4;

using ArgumentBytes = std::array<uint8_t, kArgumentLength>;
using PacketWithArgument = std::array<uint8_t, 8>;

// The answer to a device probe: F8 91 00 00.
constexpr PacketHeader kProbeAckPacket = MakeHeader(PacketCode::ProbeAck);

// Header with Param 4 followed by the little-endian argument (GetPicture, DeletePicture).
PacketWithArgument MakePacketWithArgument(PacketCode code, uint32_t argument);

// true when every byte was written.
bool WritePacket(SerialPort& port, PacketCode code, uint16_t param = 0);
bool WritePacketWithArgument(SerialPort& port, PacketCode code, uint32_t argument);

} // namespace vexa

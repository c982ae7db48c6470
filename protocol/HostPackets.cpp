/*
 * Builds host packets as raw bytes and writes them to the serial port, reporting success only when
 * every byte went out.
 */
#include "protocol/HostPackets.h"

#include <algorithm>

#include "serial/SerialPort.h"

namespace vexa {

// The header, with Param kArgumentLength, fills the first bytes and the four argument bytes follow
// right after it, which together fill the 8-byte array.
PacketWithArgument MakePacketWithArgument(PacketCode code, uint32_t argument) {
  const PacketHeader header = MakeHeader(code, kArgumentLength);
  const ArgumentBytes value = U32Bytes(argument);
  PacketWithArgument packet{};
  std::copy(header.begin(), header.end(), packet.begin());
  std::copy(value.begin(), value.end(), packet.begin() + header.size());
  return packet;
}

bool WritePacket(SerialPort& port, PacketCode code, uint16_t param) {
  const PacketHeader header = MakeHeader(code, param);
  return port.Write(header.data(), static_cast<int32_t>(header.size())) ==
         static_cast<int32_t>(header.size());
}

bool WritePacketWithArgument(SerialPort& port, PacketCode code, uint32_t argument) {
  const PacketWithArgument packet = MakePacketWithArgument(code, argument);
  // Header and argument go out as two writes; by && short-circuit the argument is written only
  // when the whole header was.
  return port.Write(packet.data(), static_cast<int32_t>(sizeof(PacketHeader))) ==
             static_cast<int32_t>(sizeof(PacketHeader)) &&
         port.Write(packet.data() + sizeof(PacketHeader), kArgumentLength) == kArgumentLength;
}

} // namespace vexa

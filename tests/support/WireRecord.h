#pragma once
// Reads the simulator's wire log: what the host sent, with the time of each chunk.
#include <cstdint>
#include <string>
#include <vector>

namespace vexa::test {

struct WireChunk {
  double seconds;
  bool hostToDevice;
  std::vector<uint8_t> bytes;
};

std::vector<WireChunk> ReadWireLog(const std::string& path);
// Every byte the host sent, in order.
std::vector<uint8_t> HostBytes(const std::string& path);
// Every byte the device sent, in order.
std::vector<uint8_t> DeviceBytes(const std::string& path);
// Bytes as text: "F8 31 00 00".
std::string HexText(const std::vector<uint8_t>& bytes);
// Bytes in groups of four, as packet headers and arguments go on the wire (a partial tail is
// left out).
std::vector<std::string> FourByteGroups(const std::vector<uint8_t>& bytes);
// The host's bytes as 4-byte packets "F8 31 00 00".
std::vector<std::string> HostPackets(const std::string& path);

} // namespace vexa::test

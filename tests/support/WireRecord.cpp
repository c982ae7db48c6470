#include "tests/support/WireRecord.h"

#include <fstream>
#include <sstream>

namespace vexa::test {

std::vector<WireChunk> ReadWireLog(const std::string& path) {
  std::vector<WireChunk> chunks;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    WireChunk chunk;
    std::string direction, hex;
    fields >> chunk.seconds >> direction;
    chunk.hostToDevice = direction == "H>D";
    while (fields >> hex) chunk.bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

namespace {

std::vector<uint8_t> BytesOneWay(const std::string& path, bool hostToDevice) {
  std::vector<uint8_t> bytes;
  for (const WireChunk& chunk : ReadWireLog(path))
    if (chunk.hostToDevice == hostToDevice) bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
  return bytes;
}

} // namespace

std::vector<uint8_t> HostBytes(const std::string& path) { return BytesOneWay(path, true); }

std::vector<uint8_t> DeviceBytes(const std::string& path) { return BytesOneWay(path, false); }

std::vector<std::string> HostPackets(const std::string& path) {
  const std::vector<uint8_t> bytes = HostBytes(path);
  std::vector<std::string> packets;
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::string packet;
    for (size_t i = at; i < at + 4; ++i) {
      if (i > at) packet += ' ';
      packet += kHex[bytes[i] >> 4];
      packet += kHex[bytes[i] & 0x0F];
    }
    packets.push_back(packet);
  }
  return packets;
}

} // namespace vexa::test

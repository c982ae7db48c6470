/*
 * Parses the simulator's wire log, one chunk per line, and turns the bytes of one direction into
 * hex text, either whole or as four-byte packets. HostPackets chains ReadWireLog, BytesOneWay and
 * FourByteGroups, reading the file again on every call.
 */
#include "tests/support/WireRecord.h"

#include <fstream>
#include <sstream>

namespace vexa::test {

std::vector<WireChunk> ReadWireLog(const std::string& path) {
  std::vector<WireChunk> chunks;
  // A missing or unreadable file gives no lines, and so no chunks.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    WireChunk chunk;
    std::string direction, hex;
    // A line holds seconds, a direction and then hex bytes; any direction other than "H>D" counts
    // as device to host.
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
    if (chunk.hostToDevice == hostToDevice)
      bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
  return bytes;
}

} // namespace

std::vector<uint8_t> HostBytes(const std::string& path) { return BytesOneWay(path, true); }

std::vector<uint8_t> DeviceBytes(const std::string& path) { return BytesOneWay(path, false); }

std::string HexText(const std::vector<uint8_t>& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    // High nibble first: 0xF8 gives 'F' then '8', and a space goes before every byte but the
    // first.
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

std::vector<std::string> FourByteGroups(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> groups;
  // at + 4 <= size drops a partial tail: ten bytes give two groups and leave the last two out.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    groups.push_back(HexText(
        {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4}));
  return groups;
}

std::vector<std::string> HostPackets(const std::string& path) {
  return FourByteGroups(HostBytes(path));
}

} // namespace vexa::test

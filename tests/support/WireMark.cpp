/*
 * Writes a fixed four-byte mark through the test's port, then rereads the simulator's wire log
 * until the host's packets include it. Returns the packets before its first occurrence.
 */
#include "tests/support/WireMark.h"

#include <algorithm>
#include <cstdint>

#include "tests/support/WaitUntil.h"
#include "tests/support/WireRecord.h"

namespace vexa::test {

std::vector<std::string> HostPacketsBeforeMark(SerialDevice& port, const std::string& wireLog) {
  const std::vector<uint8_t> mark{0x4D, 0x41, 0x52, 0x4B};
  port.Write(mark.data(), static_cast<int>(mark.size()));
  const std::string markText = HexText(mark);
  std::vector<std::string> packets;
  WaitUntil([&] {
    packets = HostPackets(wireLog);
    return std::find(packets.begin(), packets.end(), markText) != packets.end();
  });
  // When the mark never shows, find gives end and every packet is returned.
  return {packets.begin(), std::find(packets.begin(), packets.end(), markText)};
}

} // namespace vexa::test

#pragma once
// Helpers for tests that play the device on a VirtualPort linked in a temporary folder that
// VEXA_PORT_DIR names.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "sim/VirtualPort.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace vexa::test {

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 253);
  return bytes;
}

// Collects what the host wrote until n bytes came, or fewer when the patience runs out; bytes
// beyond the n stay queued.
inline std::vector<uint8_t> ReceivedByDevice(sim::VirtualPort& port, size_t n,
                                             std::chrono::milliseconds limit = kPatience) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + limit;
  std::vector<uint8_t> got;
  uint8_t chunk[512];
  while (got.size() < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    const int read = port.Read(chunk, static_cast<int>(std::min(sizeof chunk, n - got.size())),
                               static_cast<int>(left.count()));
    if (read < 0) break;
    got.insert(got.end(), chunk, chunk + read);
  }
  return got;
}

// Collects what the host writes until nothing more comes for quietMs: the check that nothing
// (more) is sent.
inline std::vector<uint8_t> ReceivedUntilQuiet(sim::VirtualPort& port, int quietMs) {
  std::vector<uint8_t> got;
  uint8_t chunk[512];
  for (int read; (read = port.Read(chunk, sizeof chunk, quietMs)) > 0;)
    got.insert(got.end(), chunk, chunk + read);
  return got;
}

// A temporary port folder named by VEXA_PORT_DIR for the scope.
class PortFolder {
public:
  PortFolder() : env_("VEXA_PORT_DIR", folder_.Path().c_str()) {}
  const std::string& Path() const { return folder_.Path(); }

private:
  TempFolder folder_;
  ScopedEnv env_;
};

} // namespace vexa::test

#pragma once
// Helpers for tests that play the device on a VirtualPort linked in a temporary folder that
// VEXA_PORT_DIR names.
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "sim/VirtualPort.h"
#include "tests/support/TempFolder.h"

namespace vexa::test {

// Generous for a loaded machine; only reached when something is wrong.
constexpr auto kPatience = std::chrono::seconds(10);

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 253);
  return bytes;
}

// Collects what the host wrote until n bytes came or nothing more comes for quietMs.
inline std::vector<uint8_t> ReceivedByDevice(sim::VirtualPort& port, size_t n, int quietMs = 1000) {
  std::vector<uint8_t> got;
  uint8_t chunk[512];
  while (got.size() < n) {
    int read = port.Read(chunk, sizeof chunk, quietMs);
    if (read <= 0) break;
    got.insert(got.end(), chunk, chunk + read);
  }
  return got;
}

// Polls condition every few milliseconds; true as soon as it holds, false after kPatience.
template <typename Condition>
bool Eventually(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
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

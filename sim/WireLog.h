#pragma once
// A text log of every byte on the wire, one line per chunk:
//   <seconds since start, 6 decimals> <H>D|D>H> <bytes in hex, space separated>
// Lines are flushed as they are written. Without a path nothing is logged.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

namespace vexa::sim {

enum class WireDirection { HostToDevice, DeviceToHost };

class WireLog {
public:
  explicit WireLog(const std::string& path);
  // False when a path was given and the file could not be created.
  bool Ok() const { return ok_; }
  void Record(WireDirection direction, const uint8_t* bytes, size_t count);

private:
  std::mutex mutex_;
  std::ofstream file_;
  bool enabled_ = false;
  bool ok_ = true;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace vexa::sim

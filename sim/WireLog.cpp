/*
 * Opens the log at construction, truncating any old file, and Record formats each chunk before
 * taking the lock, so only the write and flush are serialised and lines from different threads
 * never interleave.
 */
#include "sim/WireLog.h"

#include <cstdio>
#include <string>

namespace vexa::sim {

WireLog::WireLog(const std::string& path) {
  if (path.empty()) return;
  file_.open(path, std::ios::out | std::ios::trunc);
  enabled_ = ok_ = file_.is_open();
}

void WireLog::Record(WireDirection direction, const uint8_t* bytes, size_t count) {
  if (!enabled_ || count == 0) return;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  char head[48];
  std::snprintf(head, sizeof head, "%.6f %s", seconds,
                direction == WireDirection::HostToDevice ? "H>D" : "D>H");
  std::string line = head;
  // Three characters per byte plus the newline: byte 0xA5 adds " A5".
  line.reserve(line.size() + count * 3 + 1);
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < count; ++i) {
    line += ' ';
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
  }
  line += '\n';
  std::scoped_lock hold(mutex_);
  file_ << line << std::flush;
}

} // namespace vexa::sim

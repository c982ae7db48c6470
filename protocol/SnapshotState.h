#pragma once
// The hand-over between the snapshot procedure (command thread) and the snapshot sequence
// (window thread). savePath and saveRequested are written before busy turns false.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace vexa {

struct SnapshotState {
  // The counter stops here: no snapshot is named with it.
  static constexpr uint16_t kCounterEnd = 0xFFFE;

  std::atomic<bool> busy{false};
  std::atomic<bool> saveRequested{false};
  std::mutex lock;  // guards savePath
  std::string savePath;
};

} // namespace vexa

#pragma once
// The hand-over between the snapshot procedure (command thread) and the snapshot sequence
// (window thread). savePath and saveRequested are written before busy turns false.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace vexa {

struct SnapshotState {
  static constexpr int kNameSlots = 65535;  // slots 0 .. 65534
  std::atomic<bool> busy{false};
  std::atomic<bool> saveRequested{false};
  std::mutex lock;  // guards savePath and names
  std::string savePath;
  std::vector<std::string> names = std::vector<std::string>(kNameSlots);
};

} // namespace vexa

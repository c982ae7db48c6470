#pragma once
// The snapshot as the device session hands it over (its command thread) to the window (the
// window thread): busy from the click until the window has dealt with the ended snapshot;
// meanwhile its picture, the number of the live frame it was taken from and the name the session
// proposed for it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "protocol/ImageBuffer.h"

namespace vexa {

class SnapshotHandOver {
public:
  struct Taken {
    SharedBytes jpeg;
    uint32_t pictureNumber = 0;
    // Empty when the snapshot is not to be saved (no counter left, or it failed).
    std::optional<std::string> proposedName;
  };
  struct ToSave {
    SharedBytes jpeg;
    uint32_t pictureNumber = 0;
    std::string path;
  };

  // The snapshot is asked for: nothing kept from an earlier one.
  void Begin() {
    std::scoped_lock hold(mutex_);
    taken_ = {};
    busy_.store(true);
  }
  void Keep(SharedBytes jpeg, uint32_t pictureNumber) {
    std::scoped_lock hold(mutex_);
    taken_.jpeg = std::move(jpeg);
    taken_.pictureNumber = pictureNumber;
  }
  void Name(std::string proposedName) {
    std::scoped_lock hold(mutex_);
    taken_.proposedName = std::move(proposedName);
  }
  // What was kept, once.
  Taken Take() {
    std::scoped_lock hold(mutex_);
    Taken taken = std::move(taken_);
    taken_ = {};
    return taken;
  }
  void End() { busy_.store(false, std::memory_order_release); }
  bool Busy() const { return busy_.load(std::memory_order_acquire); }

private:
  std::atomic<bool> busy_{false};
  std::mutex mutex_; // guards taken_
  Taken taken_;
};

} // namespace vexa

#pragma once
// The snapshot as the device session hands it over (its command thread) to the window's
// snapshot sequence (the window thread): busy from the request until the session's snapshot has
// ended; meanwhile its picture and the file the user chose for it. The picture and file are
// written before busy turns false.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "protocol/ImageBuffer.h"

namespace vexa {

class SnapshotHandOver {
public:
  struct ToSave {
    SharedBytes jpeg;
    std::string path;
  };

  // The snapshot is asked for: nothing kept from an earlier one.
  void Begin() {
    std::lock_guard<std::mutex> hold(mutex_);
    jpeg_ = nullptr;
    path_.reset();
    busy_.store(true);
  }
  void Keep(SharedBytes jpeg) {
    std::lock_guard<std::mutex> hold(mutex_);
    jpeg_ = std::move(jpeg);
  }
  void SaveTo(std::string path) {
    std::lock_guard<std::mutex> hold(mutex_);
    path_ = std::move(path);
  }
  void End() { busy_.store(false, std::memory_order_release); }
  bool Busy() const { return busy_.load(std::memory_order_acquire); }
  // The picture with the file chosen for it, once; nothing when no file was chosen or no picture
  // arrived.
  std::optional<ToSave> TakeToSave() {
    std::lock_guard<std::mutex> hold(mutex_);
    std::optional<ToSave> taken;
    if (jpeg_ && path_) taken = ToSave{jpeg_, *path_};
    jpeg_ = nullptr;
    path_.reset();
    return taken;
  }

private:
  std::atomic<bool> busy_{false};
  std::mutex mutex_; // guards jpeg_ and path_
  SharedBytes jpeg_;
  std::optional<std::string> path_;
};

} // namespace vexa

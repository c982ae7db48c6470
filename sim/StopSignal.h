#pragma once
// A stop request that cuts every pause short.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vexa::sim {

class StopSignal {
public:
  void Request() {
    {
      std::scoped_lock hold(mutex_);
      requested_ = true;
    }
    wake_.notify_all();
  }
  void Reset() {
    std::scoped_lock hold(mutex_);
    requested_ = false;
  }
  bool Requested() const {
    std::scoped_lock hold(mutex_);
    return requested_;
  }
  // Pauses for the duration; false (at once) when a stop is requested.
  bool Pause(std::chrono::microseconds duration) {
    std::unique_lock<std::mutex> hold(mutex_);
    return !wake_.wait_for(hold, duration, [this] { return requested_; });
  }
  bool PauseMs(int ms) { return Pause(std::chrono::milliseconds(ms)); }

private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
};

} // namespace vexa::sim

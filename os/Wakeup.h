#pragma once
// Wakeup: what one worker thread waits on and any thread gives. Every wait ends at once when the
// worker's stop token is stopped, so that tear-down never hangs; the program itself never stops
// its workers. NamedThread starts a std::jthread that carries a name for debuggers.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include "os/ThreadName.h"

namespace vexa {

class Wakeup {
public:
  // How a wait ended: a stop was requested, a Wake came, or the time passed.
  enum class Waited { Stopped, Woken, Elapsed };

  // Ends the current wait for a wake, or the next one; callable from any thread.
  void Wake() {
    {
      std::scoped_lock hold(mutex_);
      woken_ = true;
    }
    changed_.notify_all();
  }
  // Waits up to ms milliseconds, less when woken (a Wake since the last wait counts).
  Waited WaitFor(std::stop_token stop, int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, stop, std::chrono::milliseconds(ms), [this] { return woken_; });
    const bool woken = woken_;
    woken_ = false;
    if (stop.stop_requested()) return Waited::Stopped;
    return woken ? Waited::Woken : Waited::Elapsed;
  }
  // As WaitFor; false (at once) when a stop was requested.
  bool Wait(std::stop_token stop, int ms) { return WaitFor(std::move(stop), ms) != Waited::Stopped; }
  // Sleeps ms milliseconds, which only a stop ends early; false then.
  bool Sleep(std::stop_token stop, int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
    return !stop.stop_requested();
  }

private:
  std::mutex mutex_; // guards woken_
  std::condition_variable_any changed_;
  bool woken_ = false;
};

// A thread named name that runs body(stop token); its destruction requests the stop and joins.
template <typename Body>
std::jthread NamedThread(std::string name, Body body) {
  return std::jthread(
      [name = std::move(name), body = std::move(body)](std::stop_token stop) mutable {
        NameCurrentThread(name);
        body(std::move(stop));
      });
}

} // namespace vexa

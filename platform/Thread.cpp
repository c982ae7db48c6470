#include "platform/Thread.h"

#include "platform/ThreadName.h"

#include <chrono>

namespace vexa {

TThread::TThread(std::string name, bool createSuspended)
    : name_(std::move(name)), suspended_(createSuspended) {}

TThread::~TThread() { Terminate(); }

void TThread::Start() {
  if (!thread_.joinable()) thread_ = std::thread(&TThread::Run, this);
}

void TThread::Run() {
  NameCurrentThread(name_);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return !suspended_ || StopRequested(); });
    if (StopRequested()) return;
  }
  Execute();
}

void TThread::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!suspended_) return;
  suspended_ = false;
  wake_.notify_all();
}

bool TThread::Suspended() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return suspended_;
}

bool TThread::Suspend() {
  std::unique_lock<std::mutex> lock(mutex_);
  suspended_ = true;
  wake_.wait(lock, [this] { return !suspended_ || StopRequested(); });
  return !StopRequested();
}

bool TThread::Sleep(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_until(lock, deadline, [this] { return StopRequested(); });
  return !StopRequested();
}

void TThread::Terminate() {
  {
    // Setting the flag under the lock makes sure no waiter misses the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true, std::memory_order_release);
    wake_.notify_all();
  }
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();  // a thread cannot join itself; it ends when Execute returns
  else
    thread_.join();
}

} // namespace vexa

/*
 * Runs a derived class's Execute on a std::thread, with one mutex and one condition variable
 * shared by every wait. Run blocks while suspended_ is set. Resume, Wake and Terminate change
 * suspended_, woken_ or stop_ under the mutex and notify, and every wait predicate checks stop_,
 * so a stop ends any wait. Terminate joins unless it is called on the thread itself.
 */
#include "platform/Thread.h"

#include "platform/ThreadName.h"

#include <chrono>

namespace vexa {

TThread::TThread(std::string name, bool createSuspended)
    : name_(std::move(name)), suspended_(createSuspended) {}

TThread::~TThread() { Terminate(); }

// The new thread takes the lock before it runs anything, so thread_ is set before Execute.
void TThread::Start() {
  std::lock_guard<std::mutex> join(joinMutex_);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread(&TThread::Run, this);
}

void TThread::Run() {
  // The id is recorded first, so a Terminate called from within Execute sees its own id and does
  // not try to join.
  runningId_.store(std::this_thread::get_id());
  NameCurrentThread(name_);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return !suspended_ || StopRequested(); });
    // A stop requested before the first Resume ends the thread without running Execute.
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
  // Only a stop ends this wait early; a pending Wake is left for the next WaitForWake.
  wake_.wait_until(lock, deadline, [this] { return StopRequested(); });
  return !StopRequested();
}

void TThread::Wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  woken_ = true;
  wake_.notify_all();
}

bool TThread::WaitForWake(int ms) { return WaitForWakeOrTime(ms) != Waited::Stopped; }

TThread::Waited TThread::WaitForWakeOrTime(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_until(lock, deadline, [this] { return woken_ || StopRequested(); });
  // woken_ is cleared on every return, so one Wake ends at most one wait.
  const bool woken = woken_;
  woken_ = false;
  if (StopRequested()) return Waited::Stopped;
  return woken ? Waited::Woken : Waited::Elapsed;
}

void TThread::Terminate() {
  {
    // Setting the flag under the lock makes sure no waiter misses the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true, std::memory_order_release);
    wake_.notify_all();
  }
  // A thread cannot join itself: it ends when Execute returns, and its owner joins it.
  if (runningId_.load() == std::this_thread::get_id()) return;
  std::lock_guard<std::mutex> join(joinMutex_);
  if (thread_.joinable()) thread_.join();
}

} // namespace vexa

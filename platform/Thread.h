#pragma once
// TThread: a worker thread with an Execute body, created running or suspended.
// Resume of a running thread does nothing; Suspend is called only by the thread itself.
// Every wait of the thread (Suspend, Sleep) ends early when a stop is requested, so that
// tests and tear-down never hang; the program itself never stops its workers.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vexa {

class TThread {
public:
  // How a wait ended: a stop was requested, a Wake came, or the time passed.
  enum class Waited { Stopped, Woken, Elapsed };

  TThread(std::string name, bool createSuspended);
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Launches the thread; call once, right after construction of the most derived object.
  void Start();
  // Wakes a suspended thread; does nothing while it runs.
  void Resume();
  bool Suspended() const;
  // Requests a stop, wakes every wait and joins (from the thread itself: only the request).
  // Derived destructors call it first.
  void Terminate();
  bool StopRequested() const { return stop_.load(std::memory_order_acquire); }
  // Ends the thread's current WaitForWake, or its next one; callable from any thread.
  void Wake();

protected:
  virtual void Execute() = 0;
  // Suspends the calling (own) thread until Resume; false when a stop was requested.
  bool Suspend();
  // Sleeps ms milliseconds; false (at once) when a stop was requested.
  bool Sleep(int ms);
  // Waits up to ms milliseconds, less when woken (a Wake since the last wait counts);
  // false (at once) when a stop was requested.
  bool WaitForWake(int ms);
  // As WaitForWake, telling whether it was woken or waited the whole time.
  Waited WaitForWakeOrTime(int ms);

private:
  void Run();

  std::string name_;
  std::thread thread_;
  std::mutex joinMutex_; // guards thread_
  std::atomic<std::thread::id> runningId_{};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool suspended_;
  bool woken_ = false;
  std::atomic<bool> stop_{false};
};

} // namespace vexa

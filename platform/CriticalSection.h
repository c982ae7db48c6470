#pragma once
// TCriticalSection: one named lock; Hold is its scope guard.
#include <mutex>

namespace vexa {

class TCriticalSection {
public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  std::mutex& Native() { return mutex_; }

private:
  std::mutex mutex_;
};

class Hold {
public:
  explicit Hold(TCriticalSection& section) : section_(section) { section_.Enter(); }
  ~Hold() { section_.Leave(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

private:
  TCriticalSection& section_;
};

} // namespace vexa

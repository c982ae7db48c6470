#pragma once
// SIGTERM, SIGINT and SIGHUP end vexa as File > Exit does (Detach, the cache cleaned, status 0)
// rather than killing it with the device left attached. No code of ours runs in a signal handler:
// the three signals are blocked in every thread and read from a signal descriptor on the window
// thread's event loop. A signal that was ignored when the program started (a shell's background
// job ignores SIGINT) stays ignored. On Windows, the end of the user's session (aboutToQuit
// before the process is ended) takes their place.
#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

namespace vexa {

// Blocks the three signals in the calling thread and in every thread it starts from then on: the
// first step of the program, before any thread exists.
void BlockEndingSignals();

class EndingSignals {
public:
  // The first of the three signals runs onSignal on the window thread; a second one ends the
  // process at once, as it would without this (a shut-down that hangs can still be ended).
  explicit EndingSignals(std::function<void()> onSignal);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

private:
  void Take();

  int descriptor_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QObject> sessionEnd_; // Windows: the receiver of aboutToQuit
  std::function<void()> onSignal_;
};

} // namespace vexa

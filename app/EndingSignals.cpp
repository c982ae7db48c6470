#include "app/EndingSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef __linux__
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#endif

namespace vexa {

#ifdef __linux__

namespace {

// SIGTERM, SIGINT and SIGHUP (the terminal closed), less those the program was started with
// ignored (nohup ignores SIGHUP).
sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
      sigaddset(&set, signal);
  }
  return set;
}

} // namespace

void BlockEndingSignals() {
  const sigset_t set = EndingSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndingSignals::EndingSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  const sigset_t set = EndingSignalSet();
  descriptor_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Take(); });
}

EndingSignals::~EndingSignals() {
  notifier_.reset();
  if (descriptor_ >= 0) close(descriptor_);
}

void EndingSignals::Take() {
  signalfd_siginfo info{};
  if (read(descriptor_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return;
  // Once: the window thread takes the next one with the signal's own action.
  notifier_->setEnabled(false);
  const sigset_t set = EndingSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  onSignal_();
}

#elif defined(_WIN32)

void BlockEndingSignals() {}

// Windows ends a window program by closing its window (the window's own close), or, when the
// user's session ends, by emitting aboutToQuit and ending the process right after it returns:
// that one runs onSignal, on the window thread, before the process goes.
EndingSignals::EndingSignals(std::function<void()> onSignal)
    : sessionEnd_(std::make_unique<QObject>()), onSignal_(std::move(onSignal)) {
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, sessionEnd_.get(),
                   [this] { Take(); });
}

EndingSignals::~EndingSignals() = default;

void EndingSignals::Take() { onSignal_(); }

#else

void BlockEndingSignals() {}
EndingSignals::EndingSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {}
EndingSignals::~EndingSignals() = default;
void EndingSignals::Take() {}

#endif

} // namespace vexa

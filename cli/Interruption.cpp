#include "cli/Interruption.h"

#include <csignal>

namespace vexa::cli {
namespace {

// A signal handler can reach nothing but a flag of the process.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void MarkInterrupted(int) { interrupted = 1; }

// Ctrl-C, a request to end, and the terminal closed (SIGHUP, where the system has it).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM,
#ifdef SIGHUP
                                  SIGHUP
#endif
};

} // namespace

void CatchInterruption() {
  for (int signal : kEndingSignals) std::signal(signal, MarkInterrupted);
}

void LetInterruptionEnd() {
  for (int signal : kEndingSignals) std::signal(signal, SIG_DFL);
}

bool Interrupted() { return interrupted != 0; }

} // namespace vexa::cli

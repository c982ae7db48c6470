#include "cli/Interruption.h"

#include <csignal>

namespace vexa::cli {
namespace {

// A signal handler can reach nothing but a flag of the process.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void MarkInterrupted(int) { interrupted = 1; }

} // namespace

void CatchInterruption() {
  std::signal(SIGINT, MarkInterrupted);
  std::signal(SIGTERM, MarkInterrupted);
}

void LetInterruptionEnd() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

bool Interrupted() { return interrupted != 0; }

} // namespace vexa::cli

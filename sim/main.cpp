// vexa-sim: plays the microscope on a pseudo-terminal until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "sim/Microscope.h"
#include "sim/SimOptions.h"

namespace {

// Blocks the ending signals in every thread, so that only the main thread's wait takes them.
sigset_t BlockEndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  return ending;
}

} // namespace

int main(int argc, char** argv) {
  vexa::sim::SimConfig config;
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  switch (vexa::sim::ParseSimOptions(args, config, &error)) {
    case vexa::sim::OptionsOutcome::Help: std::cout << vexa::sim::SimOptionsHelp(); return 0;
    case vexa::sim::OptionsOutcome::Error:
      std::cerr << "vexa-sim: " << error << "\n" << vexa::sim::SimOptionsHelp();
      return 2;
    case vexa::sim::OptionsOutcome::Run: break;
  }
  sigset_t endingSignals = BlockEndingSignals();
  vexa::sim::Microscope microscope(config);
  if (!microscope.Start()) {
    std::cerr << "vexa-sim: cannot make the port " << microscope.LinkPath()
              << (config.wireLog.empty() ? "" : " or the wire log " + config.wireLog) << "\n";
    return 1;
  }
  std::cout << microscope.LinkPath() << std::endl;
  int signal = 0;
  sigwait(&endingSignals, &signal);
  microscope.Stop();
  return 0;
}

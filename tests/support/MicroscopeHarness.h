#pragma once
// The real program against the simulated microscope on a pseudo-terminal, with the wire log.
#include <chrono>
#include <memory>
#include <string>

#include "sim/Microscope.h"
#include "tests/support/VexaHarness.h"

namespace vexa::test {

struct MicroscopeHarness {
  explicit MicroscopeHarness(sim::SimConfig config = {}, int port = 1);
  ~MicroscopeHarness();

  // Clicks ConnectBtn and waits for the scan's box.
  bool Connect();
  // The simulator is killed: its end of the port closes and the port's name goes.
  void KillMicroscope();
  // A new simulator on the same port, as configured at first; the wire log starts anew.
  void StartMicroscopeAgain();
  // The boxes shown so far.
  std::vector<BoxRequest> Boxes() const { return vexa.dialogs.Boxes(); }
  // Waits until n boxes have been shown.
  bool WaitForBoxes(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20));
  // The shown text of message n in the current language.
  std::string Message(int n);

  VexaHarness vexa;
  std::string wireLog;
  sim::SimConfig config;
  std::unique_ptr<sim::Microscope> microscope;
};

} // namespace vexa::test

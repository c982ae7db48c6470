#pragma once
// The real program against the simulated microscope on a pseudo-terminal, with the wire log.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sim/Microscope.h"
#include "tests/support/VexaHarness.h"

namespace vexa::test {

struct MicroscopeHarness {
  explicit MicroscopeHarness(sim::SimConfig config = {}, int port = 1);
  ~MicroscopeHarness();

  // Clicks the connect button (ConnectBtn) once and waits for the scan's box and the end of the
  // scan.
  bool Scan();
  // Connects for a test about something else: the scan gives the device 200 ms to answer its
  // probe, which a loaded machine can miss, so it scans again (at most five times) until the
  // device is found. Before scanning again it leaves the device 3 s: after a fault the
  // simulator can be busy for up to 2 s (a write the host does not take, an upload whose bytes
  // stopped) and takes no probe meanwhile. true once connected.
  bool Connect();
  // The simulator is killed: its end of the port closes and the port's name goes.
  void KillMicroscope();
  // A new simulator on the same port, as configured at first; the wire log starts anew.
  void StartMicroscopeAgain();
  // The boxes shown so far.
  std::vector<BoxRequest> Boxes() const { return vexa.dialogs.Boxes(); }
  // Waits until n boxes have been shown.
  bool WaitForBoxes(size_t n, std::chrono::milliseconds limit = kPatience);
  // True while the command engine runs no procedure.
  bool EngineIdle();
  // Waits until the command engine has ended its procedure, then carries out what the
  // procedure handed to the window.
  bool WaitUntilIdle(std::chrono::milliseconds limit = kPatience);
  // The packets the device received after the connect's Attach.
  std::vector<std::string> PacketsAfterConnect() const;
  // Waits until the device has received exactly these packets after the connect's.
  bool WaitForPackets(const std::vector<std::string>& expected,
                      std::chrono::milliseconds limit = kPatience);
  // The shown text of message n in the current language.
  std::string Message(int n);

  VexaHarness vexa;
  std::string wireLog;
  sim::SimConfig config;
  std::unique_ptr<sim::Microscope> microscope;
};

} // namespace vexa::test

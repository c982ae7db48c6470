#include "tests/support/MicroscopeHarness.h"

#include <QPushButton>

namespace vexa::test {

MicroscopeHarness::MicroscopeHarness(sim::SimConfig simConfig, int port)
    : wireLog(vexa.profile / "wire.log"), config(std::move(simConfig)) {
  config.portDir = vexa.ports.Path();
  config.portNumber = port;
  config.wireLog = wireLog;
  StartMicroscopeAgain();
  vexa.Start();
}

void MicroscopeHarness::KillMicroscope() { microscope.reset(); }

void MicroscopeHarness::StartMicroscopeAgain() {
  microscope = std::make_unique<sim::Microscope>(config);
  microscope->Start();
}

MicroscopeHarness::~MicroscopeHarness() {
  if (microscope) microscope->Stop();
}

bool MicroscopeHarness::Connect() {
  const size_t before = Boxes().size();
  vexa.Form().ConnectBtn->click();
  const bool shown = WaitForBoxes(before + 1);
  ProcessEventsFor(std::chrono::milliseconds(100));
  return shown;
}

bool MicroscopeHarness::WaitForBoxes(size_t n, std::chrono::milliseconds limit) {
  return ProcessEventsUntil([&] { return Boxes().size() >= n; }, limit);
}

std::string MicroscopeHarness::Message(int n) {
  const Configuration& config = vexa.Form().State().config;
  return config.messages.DisplayText(config.language.Get(), n).toStdString();
}

} // namespace vexa::test

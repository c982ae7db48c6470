#include "tests/support/MicroscopeHarness.h"

#include <QCoreApplication>
#include <QPushButton>

#include "tests/support/WireRecord.h"

namespace vexa::test {

MicroscopeHarness::MicroscopeHarness(sim::SimConfig config, int port)
    : wireLog(vexa.profile / "wire.log") {
  config.portDir = vexa.ports.Path();
  config.portNumber = port;
  config.wireLog = wireLog;
  microscope = std::make_unique<sim::Microscope>(config);
  microscope->Start();
  vexa.Start();
}

MicroscopeHarness::~MicroscopeHarness() {
  if (microscope) microscope->Stop();
}

bool MicroscopeHarness::Connect() {
  const size_t before = Boxes().size();
  vexa.Form().ConnectBtn->click();
  const bool shown = WaitForBoxes(before + 1);
  return WaitUntilIdle() && shown;
}

bool MicroscopeHarness::WaitForBoxes(size_t n, std::chrono::milliseconds limit) {
  return ProcessEventsUntil([&] { return Boxes().size() >= n; }, limit);
}

bool MicroscopeHarness::EngineIdle() {
  return vexa.Form().State().device.commandRequest.load() == ReqNone;
}

bool MicroscopeHarness::WaitUntilIdle(std::chrono::milliseconds limit) {
  const bool idle = ProcessEventsUntil([&] { return EngineIdle(); }, limit);
  QCoreApplication::processEvents();
  return idle;
}

std::vector<std::string> MicroscopeHarness::PacketsAfterConnect() const {
  std::vector<std::string> packets = HostPackets(wireLog);
  packets.erase(packets.begin(), packets.begin() + std::min<size_t>(packets.size(), 2));
  return packets;
}

bool MicroscopeHarness::WaitForPackets(const std::vector<std::string>& expected,
                                       std::chrono::milliseconds limit) {
  return ProcessEventsUntil([&] { return PacketsAfterConnect() == expected; }, limit);
}

std::string MicroscopeHarness::Message(int n) {
  const Configuration& config = vexa.Form().State().config;
  return config.messages.DisplayText(config.language.Get(), n).toStdString();
}

} // namespace vexa::test

/*
 * Drives the real program through its window against a simulated microscope. The constructor
 * points the simulator's config at the harness's port folder and wire log, starts the simulator
 * and then the program. Scan and Connect click the connect button and wait on shown boxes and on
 * the session settling, pumping Qt events while they wait. PacketsAfterConnect reads the wire log
 * back, so packet checks see what the simulator recorded.
 */
#include "tests/support/MicroscopeHarness.h"

#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>

#include "tests/support/WindowWidgets.h"
#include "tests/support/WireRecord.h"

namespace vexa::test {

MicroscopeHarness::MicroscopeHarness(sim::SimConfig simConfig, int port)
    : wireLog(vexa.profile / "wire.log"), config(std::move(simConfig)) {
  // config is complete before StartMicroscopeAgain, which builds every simulator from it, restarts
  // included.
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

bool MicroscopeHarness::Scan() {
  // Counting the boxes first lets the wait ask for exactly one more than were shown before the
  // click.
  const size_t before = Boxes().size();
  Widget<QPushButton>(vexa.Window(), "ConnectBtn").click();
  const bool shown = WaitForBoxes(before + 1);
  // Both waits run even when the box never came, and the scan counts only if both succeed.
  return WaitUntilIdle() && shown;
}

bool MicroscopeHarness::Connect() {
  for (int scan = 0; scan < 5; ++scan) {
    if (scan > 0) ProcessEventsFor(std::chrono::seconds(3));
    if (Scan() && vexa.Window().Connected()) return true;
  }
  return false;
}

bool MicroscopeHarness::WaitForBoxes(size_t n, std::chrono::milliseconds limit) {
  return ProcessEventsUntil([&] { return Boxes().size() >= n; }, limit);
}

// The command thread stores no request when its command returns and only then suspends; a
// click in between would be lost, so idle means both.
bool MicroscopeHarness::EngineIdle() {
  MicroscopeSession& session = vexa.Window().Session();
  return session.Settled();
}

bool MicroscopeHarness::WaitUntilIdle(std::chrono::milliseconds limit) {
  const bool idle = ProcessEventsUntil([&] { return EngineIdle(); }, limit);
  // One more pass runs events that were queued in the turn the wait ended, even after a timeout.
  QCoreApplication::processEvents();
  return idle;
}

std::vector<std::string> MicroscopeHarness::PacketsAfterConnect() const {
  const std::vector<std::string> packets = HostPackets(wireLog);
  // Only the first matching packet counts: {X, "F8 11 00 00", Y, Z} gives {Y, Z}, and a log
  // without it gives nothing.
  const auto attach = std::find(packets.begin(), packets.end(), "F8 11 00 00");
  if (attach == packets.end()) return {};
  return std::vector<std::string>(attach + 1, packets.end());
}

bool MicroscopeHarness::WaitForPackets(const std::vector<std::string>& expected,
                                       std::chrono::milliseconds limit) {
  // Equality is exact, so one packet too many keeps this false until the limit; the log is read
  // anew at each check.
  return ProcessEventsUntil([&] { return PacketsAfterConnect() == expected; }, limit);
}

std::string MicroscopeHarness::Message(int n) {
  const Configuration& config = vexa.Window().State().config;
  return config.messages.DisplayText(config.language.Get(), n).toStdString();
}

} // namespace vexa::test

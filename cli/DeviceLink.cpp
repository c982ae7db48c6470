#include "cli/DeviceLink.h"

#include "platform/Environment.h"
#include "platform/SerialDevice.h"

namespace vexa::cli {
namespace {

// Quicker than the window's 20 ms: each picture's answer is taken up sooner, and the tool has
// nothing else to do meanwhile.
constexpr int kPumpMs = 5;
// A scan probes up to 256 ports for 200 ms each.
constexpr std::chrono::minutes kScanLimit{2};

} // namespace

DeviceLink::~DeviceLink() {
  if (!session_.PortOpen()) return;
  if (!events_.lost && session_.Settled()) session_.Detach();
  session_.Close();
}

bool DeviceLink::Connect(std::optional<int> port) {
  const bool carried = Carry(
      [&port](MicroscopeSession& session) {
        if (port) session.ConnectTo(*port);
        else session.Connect();
      },
      kScanLimit);
  if (!carried || !events_.connected || !session_.PortOpen()) return false;
  portName_ = SerialDevice::PortName(session_.ConnectedPort());
  return true;
}

bool DeviceLink::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                           const std::function<void()>& tick) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // A lost device's port is closed, which ends the command's wait at once.
    if (events_.lost && session_.PortOpen()) session_.Close();
    if (events_.lost && session_.Settled()) return false;
    if (std::chrono::steady_clock::now() >= end) return false;
    SleepMs(kPumpMs);
    session_.Pump();
    if (tick) tick();
  }
  return true;
}

bool DeviceLink::Carry(const std::function<void(MicroscopeSession&)>& intent,
                       std::chrono::milliseconds limit, const std::function<void()>& tick) {
  intent(session_);
  return PumpUntil([this] { return session_.Settled(); }, limit, tick);
}

} // namespace vexa::cli

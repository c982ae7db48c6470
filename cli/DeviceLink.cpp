#include "cli/DeviceLink.h"

#include "cli/Interruption.h"
#include "platform/Environment.h"

namespace vexa::cli {
namespace {

// How often a waiting command looks at what the session has told; the session reads its port
// itself, so this paces only the progress line and the tool's own checks.
constexpr int kLookMs = 5;
// A scan probes up to 256 ports for 200 ms each.
constexpr std::chrono::minutes kScanLimit{2};
// A live view sees its stop within 100 ms.
constexpr std::chrono::seconds kStopLimit{2};

} // namespace

// A live view still running (an interrupted capture) is stopped first; a command still running
// (an interrupted download) ends with the session.
DeviceLink::~DeviceLink() {
  if (!session_.PortOpen()) return;
  if (session_.LiveViewRequested()) {
    session_.StopLiveView();
    WaitUntil([this] { return session_.Settled(); }, kStopLimit, {}, false);
  }
  if (!events_.lost && session_.Settled()) session_.Detach();
  session_.Close();
}

// A device that went in the moment it answered has gone for the connect too.
bool DeviceLink::Connect(std::optional<int> port, const std::string& path) {
  connecting_ = true;
  const bool carried = Carry(
      [&](MicroscopeSession& session) {
        if (!path.empty()) session.ConnectToPath(path);
        else if (port) session.ConnectTo(*port);
        else session.Connect();
      },
      kScanLimit);
  connecting_ = false;
  portName_ = events_.Scan().answered;
  return carried && events_.connected && !events_.lost && session_.PortOpen();
}

bool DeviceLink::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                           const std::function<void()>& tick, bool interruptible) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (interruptible && Interrupted()) return false;
    // A lost device's port is closed, which ends the command's wait at once. A connect waits for
    // no reply, and the probe's answer may still be in the receive buffer: its port stays.
    if (events_.lost && !connecting_ && session_.PortOpen()) session_.Close();
    if (events_.lost && session_.Settled()) return false;
    if (std::chrono::steady_clock::now() >= end) return false;
    SleepMs(kLookMs);
    if (tick) tick();
  }
  return true;
}

bool DeviceLink::Carry(const std::function<void(MicroscopeSession&)>& intent,
                       std::chrono::milliseconds limit, const std::function<void()>& tick) {
  intent(session_);
  return WaitUntil([this] { return session_.Settled(); }, limit, tick);
}

} // namespace vexa::cli

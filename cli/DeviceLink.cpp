#include "cli/DeviceLink.h"

#include <algorithm>

#include "cli/Interruption.h"
#include "cli/ToolTiming.h"

namespace vexa::cli {

// A live view still running (an interrupted capture) is stopped first; a command still running
// (an interrupted download) ends with the session.
DeviceLink::~DeviceLink() {
  if (!session_.PortOpen()) return;
  if (session_.LiveViewRequested()) {
    session_.StopLiveView();
    WaitUntil([this] { return session_.Settled(); }, kSettleLimit, {}, false);
  }
  if (!events_.lost && session_.Settled()) session_.Detach();
  session_.Close();
}

// A device that went in the moment it answered has gone for the connect too.
bool DeviceLink::Connect(std::optional<int> port, const std::string& path) {
  const bool carried = Carry(
      [&](MicroscopeSession& session) {
        if (!path.empty()) session.ConnectToPath(path);
        else if (port) session.ConnectTo(*port);
        else session.Connect();
      },
      kScanLimit);
  portName_ = events_.Scan().answered;
  return carried && events_.connected && !events_.lost && session_.PortOpen();
}

bool DeviceLink::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                           const std::function<void()>& tick, bool interruptible) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (interruptible && Interrupted()) return false;
    // The session has closed a lost device's port, which ended the command's wait.
    if (events_.lost && session_.Settled()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    events_.WaitForNews(std::min(end, now + kInterruptionLook));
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

#pragma once
// vexa-cli's one microscope: the session, and the waits of a command for what it asked of it.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "cli/ToolEvents.h"
#include "protocol/MicroscopeSession.h"

namespace vexa::cli {

class DeviceLink {
public:
  explicit DeviceLink(ToolEvents& events) : events_(events), session_(events) {}
  // A connected device is detached before its port is closed.
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Scans the ports, or tries only the given one (by number, or by path when path is not
  // empty); true once a device answered and is still there.
  bool Connect(std::optional<int> port, const std::string& path);
  // Waits until done() holds, the device is lost with nothing left running, the limit has
  // passed or (when interruptible) the user interrupted; it looks again at each event of the
  // session, and tick() is called then. true when done() held.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                 const std::function<void()>& tick = {}, bool interruptible = true);
  // Gives the session an intent and waits until it has been carried out.
  bool Carry(const std::function<void(MicroscopeSession&)>& intent, std::chrono::milliseconds limit,
             const std::function<void()>& tick = {});

  MicroscopeSession& Session() { return session_; }
  // The device file of the port whose device answered the connect (also when it has gone since).
  std::string PortName() const { return portName_; }

private:
  ToolEvents& events_;
  MicroscopeSession session_;
  std::string portName_;
};

} // namespace vexa::cli

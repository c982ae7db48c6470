#include "protocol/CommandProcedures.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "os/SerialDevice.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/ScanOrder.h"
#include "protocol/ScanReport.h"

namespace vexa {
namespace {

// False for every command: the dispatch's last branch names it so that a command added to the
// variant without a procedure there does not compile.
template <typename>
constexpr bool kNoProcedure = false;

// The packet of each remote key.
PacketCode PacketOf(RemoteKey key) {
  switch (key) {
    case RemoteKey::Up: return PacketCode::Key1;
    case RemoteKey::Left: return PacketCode::Key2;
    case RemoteKey::Centre: return PacketCode::Key3;
    case RemoteKey::Right: return PacketCode::Key4;
    case RemoteKey::Down: return PacketCode::Key5;
    case RemoteKey::ZoomOut: return PacketCode::Key6;
    case RemoteKey::Lock: return PacketCode::Key7;
    case RemoteKey::ZoomIn: return PacketCode::Key8;
  }
  return PacketCode::Key1;
}

constexpr int8_t k115200 = 3;

// Notes why a port could not be opened, where the user should learn of it: a port that does not
// exist, or is no serial device, only when it was the one asked for (a scan passes over the
// numbers nothing has).
void NoteRefusal(const SerialPort& port, const std::string& name, bool asked, ScanReport& report) {
  switch (port.LastOpenFailure()) {
    case OpenFailure::InUse: report.inUse.push_back({name, port.PortHolder()}); break;
    case OpenFailure::Denied: report.denied.push_back(name); break;
    case OpenFailure::NoSuchPort:
      if (asked) report.missing.push_back(name);
      break;
    case OpenFailure::NotAPort:
      if (asked) report.notPorts.push_back(name);
      break;
    case OpenFailure::None: break;
  }
}

} // namespace

Wait WaitForReply(const CommandLinks& links, int pollMs, int polls) {
  const bool wakeable = static_cast<bool>(links.waitForReply);
  if (wakeable && !links.waitForReply(0)) return Wait::Stopped;
  const auto& sleep = wakeable ? links.waitForReply : links.sleep;
  for (int slept = 0; links.state.replyState.load() == ReplyState::Pending; ++slept) {
    if (!links.port.PortOpen()) return Wait::Lost;
    if (slept == polls) return Wait::TimedOut;
    if (!sleep(pollMs)) return Wait::Stopped;
  }
  // A payload given up because its port was closed (the device has gone) is the loss.
  if (links.state.replyState.load() == ReplyState::Failed && !links.port.PortOpen())
    return Wait::Lost;
  return Wait::Answered;
}

void CommandProcedures::Run(const Command& command) {
  std::visit(
      [this](const auto& given) {
        using T = std::decay_t<decltype(given)>;
        if constexpr (std::is_same_v<T, command::Connect>) Connect(given);
        else if constexpr (std::is_same_v<T, command::ListPictures>) ListPictures(given);
        else if constexpr (std::is_same_v<T, command::DownloadAll>) DownloadAll(given);
        else if constexpr (std::is_same_v<T, command::DownloadPictures>) DownloadPictures(given);
        else if constexpr (std::is_same_v<T, command::DeletePicture>) DeletePicture(given);
        else if constexpr (std::is_same_v<T, command::DeleteAllPictures>) DeleteAllPictures(given);
        else if constexpr (std::is_same_v<T, command::UploadPicture>) UploadPicture(given);
        else if constexpr (std::is_same_v<T, command::StartLiveView>) StartLiveView(given);
        else if constexpr (std::is_same_v<T, command::StopLiveView>) StopLiveView(given);
        else if constexpr (std::is_same_v<T, command::TakeSnapshot>) TakeSnapshot(given);
        else if constexpr (std::is_same_v<T, command::PressKey>) PressKey(given);
        else static_assert(kNoProcedure<T>);
      },
      command);
}

std::vector<std::string> CommandProcedures::PortsToTry(const command::Connect& connect) {
  if (!connect.path.empty()) return {connect.path};
  if (connect.portNumber != command::Connect::kAnyPort)
    return {SerialDevice::PortName(connect.portNumber)};
  return ScanOrder();
}

// Tries the ports in order (or only the one asked for); the first whose device answers the probe
// within timing::kProbeAnswerMs stays open and is attached. The scan's end reports what answered
// and what was passed over, in use by another program or for want of access rights. A command
// thread that is stopping ends the scan at once: no port is probed after.
void CommandProcedures::Connect(const command::Connect& connect) {
  const std::vector<std::string> ports = PortsToTry(connect);
  const bool asked = ports.size() == 1;
  ScanReport report;
  for (size_t i = 0; i < ports.size() && report.answered.empty(); ++i) {
    links_.events.ProgressChanged(static_cast<int>(i / 2));
    const bool opened = links_.port.Open(ports[i], k115200);
    if (const auto stale = links_.port.RemovedStaleLock()) report.staleLocks.push_back(*stale);
    if (!opened) {
      NoteRefusal(links_.port, ports[i], asked, report);
      continue;
    }
    const ProbeResult result = Probe(ports[i]);
    if (result == ProbeResult::Answered) report.answered = ports[i];
    else links_.port.Close();
    if (result == ProbeResult::Stopped) return;
  }
  links_.events.ScanEnded(report);
  if (!report.answered.empty()) WritePacket(links_.port, PacketCode::Attach);
}

CommandProcedures::ProbeResult CommandProcedures::Probe(const std::string& portName) {
  links_.state.probeAcknowledged.store(false);
  WritePacket(links_.port, PacketCode::Probe);
  if (!links_.sleep(timing::kProbeAnswerMs)) return ProbeResult::Stopped;
  if (!links_.state.probeAcknowledged.load()) return ProbeResult::Silent;
  links_.events.ProgressChanged(0);
  links_.events.Connected(portName);
  return ProbeResult::Answered;
}

void CommandProcedures::PressKey(const command::PressKey& press) {
  if (WritePacket(links_.port, PacketOf(press.key))) links_.sleep(timing::kKeyPauseMs);
}

} // namespace vexa

#include "protocol/CommandProcedures.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/SerialDevice.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/ScanOrder.h"
#include "protocol/ScanReport.h"

namespace vexa {
namespace {

// The key packet of each remote-key request.
std::optional<PacketCode> KeyOf(uint16_t request) {
  switch (request) {
    case ReqKeyUp: return PacketCode::Key1;
    case ReqKeyLeft: return PacketCode::Key2;
    case ReqKeyCentre: return PacketCode::Key3;
    case ReqKeyRight: return PacketCode::Key4;
    case ReqKeyDown: return PacketCode::Key5;
    case ReqKeyZoomOut: return PacketCode::Key6;
    case ReqKeyLock: return PacketCode::Key7;
    case ReqKeyZoomIn: return PacketCode::Key8;
    default: return std::nullopt;
  }
}

constexpr int8_t k115200 = 3;

// Notes why a port could not be opened, where the user should learn of it: a port that does not
// exist only when it was the one asked for (a scan passes over the numbers nothing has).
void NoteRefusal(const SerialPort& port, const std::string& name, bool asked, ScanReport& report) {
  switch (port.LastOpenFailure()) {
    case OpenFailure::InUse: report.inUse.push_back({name, port.PortHolder()}); break;
    case OpenFailure::Denied: report.denied.push_back(name); break;
    case OpenFailure::NoSuchPort:
      if (asked) report.missing.push_back(name);
      break;
    default: break;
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
  return Wait::Answered;
}

void CommandProcedures::Run(uint16_t request) {
  if (request == ReqConnect) Connect();
  else if (request == ReqListPictures) ListOnly();
  else if (request == ReqDownloadAll) DownloadAll();
  else if (request == ReqDownloadRows) DownloadRows();
  else if (request == ReqDeleteSelected) DeleteRow();
  else if (request == ReqDeleteAll) DeleteAll();
  else if (request == ReqLiveView) LiveView();
  else if (request == ReqSnapshot) Snapshot();
  else if (request == ReqUpload) Upload();
  else if (const auto key = KeyOf(request)) SendKey(*key);
}

std::vector<std::string> CommandProcedures::PortsToTry() {
  {
    std::lock_guard<std::mutex> hold(links_.arguments.lock);
    if (!links_.arguments.pathToOpen.empty()) return {links_.arguments.pathToOpen};
  }
  const int only = links_.arguments.portToOpen.load();
  if (only != CommandArguments::kAnyPort) return {SerialDevice::PortName(only)};
  return ScanOrder();
}

// Tries the ports in order (or only the one asked for); the first whose device answers the probe
// within 200 ms stays open. When none answered but some were passed over, in use by another
// program or for want of access rights, the user is told so rather than that there is no
// microscope. A command thread that is stopping ends the scan at once: no port is probed after.
void CommandProcedures::Connect() {
  const std::vector<std::string> ports = PortsToTry();
  const bool asked = ports.size() == 1;
  ScanReport report;
  for (size_t i = 0; i < ports.size() && report.answered.empty(); ++i) {
    links_.events.ProgressChanged(static_cast<int>(i / 2));
    if (!links_.port.Open(ports[i], k115200)) {
      NoteRefusal(links_.port, ports[i], asked, report);
      continue;
    }
    const ProbeResult result = Probe();
    if (result == ProbeResult::Answered) report.answered = ports[i];
    else links_.port.Close();
    if (result == ProbeResult::Stopped) return;
  }
  links_.events.ScanEnded(report);
  if (report.answered.empty()) {
    const std::optional<std::string> passedOver = PassedOverText(report);
    links_.events.Notice(passedOver ? NoticeText::Fixed(*passedOver) : NoticeText::Message(15),
                         NoticeKind::Error);
    return;
  }
  WritePacket(links_.port, PacketCode::Attach);
  links_.events.ButtonsChanged(ButtonSet::Ready);
}

CommandProcedures::ProbeResult CommandProcedures::Probe() {
  links_.state.probeAcknowledged.store(false);
  WritePacket(links_.port, PacketCode::Probe);
  if (!links_.sleep(timing::kProbeAnswerMs)) return ProbeResult::Stopped;
  if (!links_.state.probeAcknowledged.load()) return ProbeResult::Silent;
  links_.events.Notice(NoticeText::Message(14), NoticeKind::Information);
  links_.events.ConnectionChanged(true);
  links_.events.ProgressChanged(0);
  return ProbeResult::Answered;
}

void CommandProcedures::SendKey(PacketCode key) {
  if (WritePacket(links_.port, key)) links_.sleep(timing::kKeyPauseMs);
}

} // namespace vexa

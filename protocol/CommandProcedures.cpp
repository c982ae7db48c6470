#include "protocol/CommandProcedures.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/SerialDevice.h"
#include "protocol/HostPackets.h"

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

std::string AccessDeniedText(const std::vector<std::string>& ports) {
  std::string names;
  for (const std::string& port : ports) names += (names.empty() ? "" : ", ") + port;
  const bool one = ports.size() == 1;
  return std::string(one ? "The serial port " : "The serial ports ") + names +
         (one ? " could not be opened: you have no access to it." :
                " could not be opened: you have no access to them.") +
         " On Debian, add yourself to the group dialout (sudo adduser $USER dialout), then log "
         "out and in again.";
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

// Tries the port numbers in order (or only the one asked for); the first whose device answers
// the probe within 200 ms stays open. When none answered but some could not be opened for want of access rights, the
// user is told how to get access rather than that there is no microscope.
void CommandProcedures::Connect() {
  bool found = false;
  std::vector<std::string> denied;
  const int only = links_.arguments.portToOpen.load();
  const int first = only == CommandArguments::kAnyPort ? 0 : only;
  const int last = only == CommandArguments::kAnyPort ? 255 : only;
  for (int n = first; n <= last && !found; ++n) {
    links_.events.ProgressChanged(n / 2);
    if (!links_.port.Open(static_cast<uint8_t>(n), 3)) {
      if (links_.port.OpenDenied()) denied.push_back(SerialDevice::PortName(n));
      continue;
    }
    found = Probe();
    if (!found) links_.port.Close();
  }
  if (!found) {
    links_.events.Notice(denied.empty() ? NoticeText::Message(15)
                                        : NoticeText::Fixed(AccessDeniedText(denied)),
                         NoticeKind::Error);
    return;
  }
  WritePacket(links_.port, PacketCode::Attach);
  links_.events.ButtonsChanged(ButtonSet::Ready);
}

bool CommandProcedures::Probe() {
  links_.state.probeAcknowledged.store(false);
  WritePacket(links_.port, PacketCode::Probe);
  links_.sleep(kProbeWaitMs);
  if (!links_.state.probeAcknowledged.load()) return false;
  links_.events.Notice(NoticeText::Message(14), NoticeKind::Information);
  links_.events.ConnectionChanged(true);
  links_.events.ProgressChanged(0);
  return true;
}

void CommandProcedures::SendKey(PacketCode key) {
  if (WritePacket(links_.port, key)) links_.sleep(kKeyPauseMs);
}

} // namespace vexa

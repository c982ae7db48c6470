// Live view, snapshot and upload.
#include <algorithm>
#include <string>
#include <vector>

#include "os/Environment.h"
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/UploadSending.h"

namespace vexa {
namespace {

constexpr uint16_t kSnapshotCaptureMode = 1;

// The snapshot counter stops here: no snapshot is named with it.
constexpr uint16_t kSnapshotCounterEnd = 0xFFFE;

// Tells the client that the snapshot has ended, on every way out.
class SnapshotEnd {
public:
  explicit SnapshotEnd(SessionEvents& events) : events_(events) {}
  ~SnapshotEnd() { events_.SnapshotEnded(); }
  SnapshotEnd(const SnapshotEnd&) = delete;
  SnapshotEnd& operator=(const SnapshotEnd&) = delete;

private:
  SessionEvents& events_;
};

// "P" + today's year, month and day without leading zeros + "_" + counter, e.g. P2009526_3.
std::string SnapshotName(uint16_t counter) {
  const LocalDate today = Today();
  return "P" + std::to_string(today.year) + std::to_string(today.month) +
         std::to_string(today.day) + "_" + std::to_string(counter);
}

// The counter after one more snapshot; it stops at the last slot and never wraps.
uint16_t NextSnapshotCounter(uint16_t counter) {
  return static_cast<uint16_t>(std::min<int>(counter + 1, kSnapshotCounterEnd));
}

// Sends a picture the device can hold and reports how it went; false when the thread is
// stopping. A larger picture is not sent and not reported. A write that fails means the device
// has gone: the connection's end tells the user, the upload ends quietly.
bool SendAndReport(CommandLinks& links, const std::vector<uint8_t>& jpeg) {
  if (jpeg.size() > kUploadMaxSize) return true;
  const UploadPacing pacing{links.state.deviceMemoryFull, links.sleep,
                            [&links](int percent) { links.events.ProgressChanged(percent); }};
  switch (SendPaced(links.port, jpeg.data(), jpeg.size(), pacing)) {
    case UploadOutcome::Stopped: return false;
    case UploadOutcome::MemoryFull: return true;
    case UploadOutcome::WriteFailed: links.events.ProgressChanged(0); return true;
    case UploadOutcome::Sent: break;
  }
  links.events.ProgressChanged(100);
  links.events.UploadSent();
  links.events.ProgressChanged(0);
  return true;
}

} // namespace

// The stream runs while no other command is stored.
void CommandProcedures::StartLiveView(const command::StartLiveView&) {
  if (!WritePacket(links_.port, PacketCode::LiveStart)) return;
  links_.events.LiveViewBegan();
  while (links_.mailbox.Holds<command::StartLiveView>()) {
    if (!links_.sleep(timing::kLivePollMs)) return;
  }
  WritePacket(links_.port, PacketCode::LiveStop);
}

// The picture block that answers the snapshot is handed over as it came, with the name it may be
// saved under; the client asks its user once the snapshot has ended.
void CommandProcedures::TakeSnapshot(const command::TakeSnapshot&) {
  ImageBuffer& snapshots = links_.snapshotPictures;
  snapshots.Clear();
  links_.events.SnapshotBegan();
  const SnapshotEnd end(links_.events);
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::TakeSnapshot, kSnapshotCaptureMode)) return;
  const Wait answered = WaitForReply(links_, timing::kSnapshotPollMs, timing::kSnapshotPolls);
  if (answered == Wait::Stopped || answered == Wait::Lost) return;
  links_.events.SnapshotTaken(snapshots.Count() > 0 ? snapshots.BytesAt(0) : nullptr);

  const uint16_t counter = NextSnapshotCounter(links_.state.snapshotCounter.load());
  links_.state.snapshotCounter.store(counter);
  if (counter == kSnapshotCounterEnd) {
    links_.events.SnapshotCounterFull();
    return;
  }
  links_.events.SnapshotNamed(SnapshotName(counter) + ".jpg");
}

// The picture was chosen and converted by the client, which set the controls busy meanwhile; an
// empty picture (nothing chosen) only ends the upload.
void CommandProcedures::UploadPicture(const command::UploadPicture& upload) {
  const std::vector<uint8_t>& jpeg = upload.jpeg;
  if (!jpeg.empty()) {
    links_.state.replyState.store(ReplyState::Pending);
    if (!SendAndReport(links_, jpeg)) return;
  }
  links_.state.replyState.store(ReplyState::Done);
  if (!links_.sleep(timing::kUploadEndPauseMs)) return;
  links_.events.UploadEnded();
}

} // namespace vexa

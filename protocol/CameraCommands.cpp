// Live view, snapshot and upload.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/UploadSending.h"

namespace vexa {
namespace {

constexpr uint16_t kSnapshotCaptureMode = 1;

// Clears the snapshot's busy flag on every way out, after everything else it wrote.
class BusyRelease {
public:
  explicit BusyRelease(std::atomic<bool>& busy) : busy_(busy) {}
  ~BusyRelease() { busy_.store(false, std::memory_order_release); }
  BusyRelease(const BusyRelease&) = delete;
  BusyRelease& operator=(const BusyRelease&) = delete;

private:
  std::atomic<bool>& busy_;
};

// "P" + today's year, month and day without leading zeros + "_" + counter, e.g. P2009526_3.
std::string SnapshotName(uint16_t counter) {
  const LocalDate today = Today();
  return "P" + std::to_string(today.year) + std::to_string(today.month) +
         std::to_string(today.day) + "_" + std::to_string(counter);
}

// The counter after one more snapshot; it stops at the last slot and never wraps.
uint16_t NextSnapshotCounter(uint16_t counter) {
  return static_cast<uint16_t>(std::min<int>(counter + 1, SnapshotState::kCounterEnd));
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
    case UploadOutcome::WriteFailed:
      links.events.ProgressChanged(0);
      return true;
    case UploadOutcome::Sent: break;
  }
  links.events.ProgressChanged(100);
  links.events.Notice(NoticeText::Message(12), NoticeKind::Information);
  links.events.ProgressChanged(0);
  return true;
}

} // namespace

// The stream runs while no other command is stored.
void CommandProcedures::StartLiveView(const command::StartLiveView&) {
  if (!WritePacket(links_.port, PacketCode::LiveStart)) return;
  links_.events.ButtonsChanged(ButtonSet::Busy);
  links_.events.CameraButtonEnabled(true);
  while (links_.mailbox.Holds<command::StartLiveView>()) {
    if (!links_.sleep(timing::kLivePollMs)) return;
  }
  WritePacket(links_.port, PacketCode::LiveStop);
}

void CommandProcedures::TakeSnapshot(const command::TakeSnapshot&) {
  SnapshotState& snapshot = links_.snapshot;
  snapshot.busy.store(true);
  BusyRelease release(snapshot.busy);
  links_.events.ButtonsChanged(ButtonSet::Busy);
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::TakeSnapshot, kSnapshotCaptureMode)) return;
  const Wait answered = WaitForReply(links_, timing::kSnapshotPollMs, timing::kSnapshotPolls);
  if (answered == Wait::Stopped || answered == Wait::Lost) return;
  links_.events.ButtonsChanged(ButtonSet::Ready);

  const uint16_t counter = NextSnapshotCounter(links_.state.snapshotCounter.load());
  links_.state.snapshotCounter.store(counter);
  if (counter == SnapshotState::kCounterEnd) {
    links_.events.Notice(NoticeText::Fixed("Image Buffer Full!!"), NoticeKind::Error);
    return;
  }
  const std::string name = SnapshotName(counter);
  if (!links_.events.ConfirmSaveSnapshot()) return;
  const auto path = links_.events.ChooseSnapshotFile(name + ".jpg");
  if (!path) return;
  {
    std::lock_guard<std::mutex> lock(snapshot.lock);
    snapshot.savePath = *path;
  }
  snapshot.saveRequested.store(true);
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
  links_.events.ButtonsChanged(ButtonSet::Ready);
  links_.events.CameraButtonEnabled(true);
}

} // namespace vexa

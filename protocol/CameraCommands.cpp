// Live view, snapshot and upload.
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Environment.h"
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "protocol/UploadPicture.h"

namespace vexa {
namespace {

constexpr int kLivePollMs = 100;
constexpr int kSnapshotPollMs = 10;
constexpr int kSnapshotPolls = 1001;
constexpr uint16_t kSnapshotCaptureMode = 1;
// The last usable name slot; reaching it means the name slots are used up.
constexpr uint16_t kSnapshotCounterEnd = SnapshotState::kNameSlots - 1;
constexpr int kUploadEndPauseMs = 100;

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
  return static_cast<uint16_t>(std::min<int>(counter + 1, kSnapshotCounterEnd));
}

// The chosen picture as the device's JPEG, shown in the preview; nothing when the dialog was
// cancelled or the file could not be read (reported).
std::optional<TMemoryStream> ChooseAndConvert(CommandLinks& links) {
  const auto choice = links.ui.ChoosePictureFile();
  if (!choice) return std::nullopt;
  TBitmap source;
  if (!LoadUploadSource(*choice, source)) {
    links.boxes.ShowError(BoxText::Message(11));
    return std::nullopt;
  }
  TMemoryStream stream = ComposeUploadPicture(source);
  links.ui.ShowUploadPreview(source);
  return stream;
}

// Sends a stream the device can hold and reports how it went; false when the thread is
// stopping. A larger (or empty) stream is not sent and not reported. A write that fails means
// the device has gone: the connection's end tells the user, the upload ends quietly.
bool SendAndReport(CommandLinks& links, const TMemoryStream& stream) {
  if (stream.Size() < 1 || stream.Size() > kUploadMaxSize) return true;
  const UploadPacing pacing{links.state.deviceMemoryFull, links.sleep,
                            [&links](int percent) { links.ui.SetProgress(percent); }};
  switch (SendPaced(links.port, stream.Data(), stream.Size(), pacing)) {
    case UploadOutcome::Stopped: return false;
    case UploadOutcome::MemoryFull: return true;
    case UploadOutcome::WriteFailed:
      links.ui.SetProgress(0);
      return true;
    case UploadOutcome::Sent: break;
  }
  links.ui.SetProgress(100);
  links.boxes.ShowInfo(BoxText::Message(12));
  links.ui.SetProgress(0);
  return true;
}

} // namespace

void CommandProcedures::LiveView() {
  if (!WritePacket(links_.port, PacketCode::LiveStart)) return;
  links_.ui.ApplyButtons(ButtonSet::Busy);
  links_.ui.SetControlEnabled(Control::CameraBtn, true);
  while (links_.commandRequest.load() == ReqLiveView) {
    if (!links_.sleep(kLivePollMs)) return;
  }
  WritePacket(links_.port, PacketCode::LiveStop);
}

void CommandProcedures::Snapshot() {
  SnapshotState& snapshot = links_.snapshot;
  snapshot.busy.store(true);
  BusyRelease release(snapshot.busy);
  links_.ui.ApplyButtons(ButtonSet::Busy);
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::TakeSnapshot, kSnapshotCaptureMode)) return;
  for (int polls = 0;
       polls < kSnapshotPolls && links_.state.replyState.load() == ReplyState::Pending; ++polls) {
    if (!links_.sleep(kSnapshotPollMs)) return;
  }
  links_.ui.ApplyButtons(ButtonSet::Ready);

  const uint16_t counter = NextSnapshotCounter(links_.state.snapshotCounter.load());
  links_.state.snapshotCounter.store(counter);
  if (counter == kSnapshotCounterEnd) {
    links_.boxes.ShowError(BoxText::Fixed("Image Buffer Full!!"));
    return;
  }
  const std::string name = SnapshotName(counter);
  {
    std::lock_guard<std::mutex> lock(snapshot.lock);
    snapshot.names[counter] = name;
  }
  if (!links_.boxes.AskSaveSnapshot()) return;
  const auto path = links_.ui.ChooseSnapshotFile(name + ".jpg");
  if (!path) return;
  {
    std::lock_guard<std::mutex> lock(snapshot.lock);
    snapshot.savePath = *path;
  }
  snapshot.saveRequested.store(true);
}

void CommandProcedures::Upload() {
  links_.ui.ApplyButtons(ButtonSet::Busy);
  links_.ui.SetControlEnabled(Control::CameraBtn, false);
  if (const auto stream = ChooseAndConvert(links_)) {
    links_.state.replyState.store(ReplyState::Pending);
    if (!SendAndReport(links_, *stream)) return;
  }
  links_.state.replyState.store(ReplyState::Done);
  if (!links_.sleep(kUploadEndPauseMs)) return;
  links_.ui.ApplyButtons(ButtonSet::Ready);
  links_.ui.SetControlEnabled(Control::CameraBtn, true);
}

} // namespace vexa

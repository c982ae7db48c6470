// List and download all, delete the selected picture, delete all pictures.
#include "library/CacheFolder.h"
#include "library/PictureRows.h"
#include "platform/Environment.h"
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "protocol/MessageFormat.h"

namespace vexa {
namespace {

constexpr int kPollMs = 100;
constexpr int kListPolls = 11;
constexpr int kPicturePolls = 51;
constexpr int kDownloadProgressEnd = 80;
constexpr int kNoPicturesMessage = 8;
constexpr int kNoListMessage = 9;
constexpr int kDeleteAllMessage = 10;
constexpr int kDeleteOneMessage = 13;

enum class Wait { Answered, TimedOut, Stopped, Lost };

// Polls ReplyState every 100 ms until it is no longer Pending, at most polls sleeps. A sleep
// ends early when the parser settles the reply, so an answer is taken up at once rather than at
// the next tick; a wake left over from an earlier reply is forgotten first. A port closed
// meanwhile (the device has gone) ends the wait.
Wait WaitForReply(const CommandLinks& links, int polls) {
  const bool wakeable = static_cast<bool>(links.waitForReply);
  if (wakeable && !links.waitForReply(0)) return Wait::Stopped;
  const auto& sleep = wakeable ? links.waitForReply : links.sleep;
  for (int slept = 0; links.state.replyState.load() == ReplyState::Pending; ++slept) {
    if (!links.port.PortOpen()) return Wait::Lost;
    if (slept == polls) return Wait::TimedOut;
    if (!sleep(kPollMs)) return Wait::Stopped;
  }
  return Wait::Answered;
}

void ShowRows(const CommandLinks& links) {
  links.ui.ClearRows();
  const int count = EntryCount(links.pictureTable);
  for (int i = 0; i < count; ++i) links.ui.AddRow(RowTexts(links.pictureTable.entries[i]));
}

// Asks for every listed picture in table order; false when the thread stops or the device has
// gone meanwhile.
bool RequestPictures(const CommandLinks& links) {
  const int count = EntryCount(links.pictureTable);
  for (int i = 0; i < count; ++i) {
    links.state.replyState.store(ReplyState::Pending);
    if (!WritePacketWithArgument(links.port, PacketCode::GetPicture,
                                 PictureNumberOf(links.pictureTable.entries[i].pictureId)))
      return false;
    const Wait wait = WaitForReply(links, kPicturePolls);
    if (wait == Wait::Stopped || wait == Wait::Lost) return false;
    links.ui.SetProgress((kDownloadProgressEnd * i + kDownloadProgressEnd) / count);
  }
  return true;
}

void DownloadListed(const CommandLinks& links) {
  links.downloadedPictures.Clear();
  links.ui.ApplyButtons(ButtonSet::Busy);
  links.ui.SetControlEnabled(Control::CameraBtn, false);
  links.ui.SetProgress(0);
  if (RequestPictures(links)) links.state.downloadFinished.store(true);
}

} // namespace

void CommandProcedures::DownloadAll() {
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::ListPictures)) return;
  const Wait listed = WaitForReply(links_, kListPolls);
  if (listed == Wait::Stopped || listed == Wait::Lost) return;
  if (listed == Wait::TimedOut) {
    links_.boxes.ShowError(BoxText::Message(kNoListMessage));
    return;
  }
  if (links_.state.replyState.load() == ReplyState::Failed) return;
  ShowRows(links_);
  if (EntryCount(links_.pictureTable) == 0) {
    links_.boxes.ShowInfo(BoxText::Message(kNoPicturesMessage));
    links_.downloadedPictures.Clear();
    return;
  }
  DownloadListed(links_);
}

// Deletes the picture that the selected row shows: its PictureId comes from the row's own
// entry, whatever the downloaded pictures hold.
void CommandProcedures::DeleteSelected() {
  const int r = links_.ui.SelectedRow();
  if (r < 0 || r >= EntryCount(links_.pictureTable)) return;
  const uint32_t id = links_.pictureTable.entries[r].pictureId;
  const auto format = [number = PictureNumberOf(id)](const std::string& text) {
    return FormatWithNumber(text, number);
  };
  if (!links_.boxes.AskOkCancel(kDeleteOneMessage, format)) return;
  if (!WritePacketWithArgument(links_.port, PacketCode::DeletePicture, id)) return;
  const int node = NodeOfRow(links_.pictureTable, links_.downloadedPictures, r);
  if (node >= 0) links_.downloadedPictures.RemoveAt(node);
  RemoveEntry(links_.pictureTable, r, links_.ui.RowCount());
  DeleteFileIfExists(CacheFileName(links_.cacheFolder, PictureNumberOf(id)));
  links_.ui.RemoveRow(r);
  links_.state.deviceMemoryFull.store(false);
}

void CommandProcedures::DeleteAll() {
  if (!links_.boxes.AskOkCancel(kDeleteAllMessage, FormatWithoutArgument)) return;
  if (!WritePacket(links_.port, PacketCode::DeleteAllPictures)) return;
  DeleteCachedPictures(links_.cacheFolder, links_.downloadedPictures);
  links_.ui.ClearRows();
  links_.downloadedPictures.Clear();
  links_.state.deviceMemoryFull.store(false);
}

} // namespace vexa

// List, download all or some, delete one picture, delete all pictures.
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"

namespace vexa {
namespace {

constexpr int kDownloadProgressEnd = 80;

// The listed rows among rows, in their order.
std::vector<int> ListedRows(const std::vector<int>& rows, int listed) {
  std::vector<int> kept;
  for (int row : rows)
    if (row >= 0 && row < listed) kept.push_back(row);
  return kept;
}

// Asks for the picture of each row in turn; false when the thread stops or the device has gone
// meanwhile.
bool RequestPictures(const CommandLinks& links, const std::vector<int>& rows) {
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count; ++i) {
    const std::optional<PictureEntry> entry = links.pictureTable.EntryAt(rows[i]);
    if (!entry) continue;
    const uint32_t number = PictureNumberOf(entry->pictureId);
    links.state.replyState.store(ReplyState::Pending);
    if (!WritePacketWithArgument(links.port, PacketCode::GetPicture, number)) return false;
    const Wait wait = WaitForReply(links, timing::kReplyPollMs, timing::kPicturePolls);
    if (wait == Wait::Stopped || wait == Wait::Lost) return false;
    const int node = links.downloadedPictures.IndexOfNumber(number);
    if (node >= 0)
      links.events.PictureArrived(rows[i], entry->pictureId,
                                  links.downloadedPictures.BytesAt(node));
    else links.events.PictureMissing(rows[i], entry->pictureId);
    links.events.ProgressChanged((kDownloadProgressEnd * i + kDownloadProgressEnd) / count);
  }
  return true;
}

void DownloadListed(const CommandLinks& links, const std::vector<int>& rows) {
  links.downloadedPictures.Clear();
  links.events.DownloadBegan();
  links.events.ProgressChanged(0);
  if (RequestPictures(links, rows)) links.events.DownloadFinished();
}

} // namespace

std::optional<int> CommandProcedures::List() {
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::ListPictures)) return std::nullopt;
  const Wait listed = WaitForReply(links_, timing::kReplyPollMs, timing::kListPolls);
  if (listed == Wait::Stopped || listed == Wait::Lost) return std::nullopt;
  if (listed == Wait::TimedOut) {
    links_.events.ListDidNotArrive();
    return std::nullopt;
  }
  if (links_.state.replyState.load() == ReplyState::Failed) return std::nullopt;
  const std::vector<PictureEntry> entries = links_.pictureTable.Entries();
  links_.events.PicturesListed(entries);
  return static_cast<int>(entries.size());
}

void CommandProcedures::ListPictures(const command::ListPictures&) { List(); }

void CommandProcedures::DownloadAll(const command::DownloadAll&) {
  const std::optional<int> listed = List();
  if (!listed) return;
  if (*listed == 0) {
    links_.events.NothingToDownload();
    links_.downloadedPictures.Clear();
    return;
  }
  std::vector<int> rows(*listed);
  for (int row = 0; row < *listed; ++row) rows[row] = row;
  DownloadListed(links_, rows);
}

// The rows refer to the list reported last; rows it no longer has are left out.
void CommandProcedures::DownloadPictures(const command::DownloadPictures& download) {
  DownloadListed(links_, ListedRows(download.rows, links_.pictureTable.Count()));
}

// Deletes the picture that the row shows: its PictureId comes from the row's own entry,
// whatever the downloaded pictures hold. Nothing changes unless the packet was written.
void CommandProcedures::DeletePicture(const command::DeletePicture& deletion) {
  const int r = deletion.row;
  const std::optional<PictureEntry> entry = links_.pictureTable.EntryAt(r);
  if (!entry) return;
  const uint32_t id = entry->pictureId;
  if (!links_.events.ConfirmDeletePicture(PictureNumberOf(id))) return;
  if (!WritePacketWithArgument(links_.port, PacketCode::DeletePicture, id)) return;
  const int node = NodeOfRow(links_.pictureTable, links_.downloadedPictures, r);
  if (node >= 0) links_.downloadedPictures.RemoveAt(node);
  links_.pictureTable.RemoveRow(r);
  links_.events.PictureDeleted(r, id);
  links_.state.deviceMemoryFull.store(false);
}

void CommandProcedures::DeleteAllPictures(const command::DeleteAllPictures&) {
  if (!links_.events.ConfirmDeleteAll()) return;
  if (!WritePacket(links_.port, PacketCode::DeleteAllPictures)) return;
  links_.pictureTable.Clear();
  links_.events.AllPicturesDeleted(links_.downloadedPictures.Keys());
  links_.downloadedPictures.Clear();
  links_.state.deviceMemoryFull.store(false);
}

} // namespace vexa

// List and download all, delete one picture, delete all pictures.
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"

namespace vexa {
namespace {

constexpr int kPollMs = 100;
constexpr int kListPolls = 11;
constexpr int kPicturePolls = 51;
constexpr int kDownloadProgressEnd = 80;
constexpr int kNoPicturesMessage = 8;
constexpr int kNoListMessage = 9;

std::vector<PictureEntry> ListedEntries(const PictureTable& table) {
  const int count = EntryCount(table);
  return std::vector<PictureEntry>(table.entries.begin(), table.entries.begin() + count);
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
    const Wait wait = WaitForReply(links, kPollMs, kPicturePolls);
    if (wait == Wait::Stopped || wait == Wait::Lost) return false;
    links.events.ProgressChanged((kDownloadProgressEnd * i + kDownloadProgressEnd) / count);
  }
  return true;
}

void DownloadListed(const CommandLinks& links) {
  links.downloadedPictures.Clear();
  links.events.ButtonsChanged(ButtonSet::Busy);
  links.events.CameraButtonEnabled(false);
  links.events.ProgressChanged(0);
  if (RequestPictures(links)) links.events.DownloadFinished();
}

} // namespace

void CommandProcedures::DownloadAll() {
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::ListPictures)) return;
  const Wait listed = WaitForReply(links_, kPollMs, kListPolls);
  if (listed == Wait::Stopped || listed == Wait::Lost) return;
  if (listed == Wait::TimedOut) {
    links_.events.Notice(NoticeText::Message(kNoListMessage), NoticeKind::Error);
    return;
  }
  if (links_.state.replyState.load() == ReplyState::Failed) return;
  const std::vector<PictureEntry> entries = ListedEntries(links_.pictureTable);
  links_.listedRows = static_cast<int>(entries.size());
  links_.events.PicturesListed(entries);
  if (entries.empty()) {
    links_.events.Notice(NoticeText::Message(kNoPicturesMessage), NoticeKind::Information);
    links_.downloadedPictures.Clear();
    return;
  }
  DownloadListed(links_);
}

// Deletes the picture that the row shows: its PictureId comes from the row's own entry,
// whatever the downloaded pictures hold. Nothing changes unless the packet was written.
void CommandProcedures::DeleteRow() {
  const int r = links_.arguments.rowToDelete.load();
  if (r < 0 || r >= EntryCount(links_.pictureTable)) return;
  const uint32_t id = links_.pictureTable.entries[r].pictureId;
  if (!links_.events.ConfirmDeletePicture(PictureNumberOf(id))) return;
  if (!WritePacketWithArgument(links_.port, PacketCode::DeletePicture, id)) return;
  const int node = NodeOfRow(links_.pictureTable, links_.downloadedPictures, r);
  if (node >= 0) links_.downloadedPictures.RemoveAt(node);
  RemoveEntry(links_.pictureTable, r, links_.listedRows);
  if (links_.listedRows > 0) --links_.listedRows;
  links_.events.PictureDeleted(r, id);
  links_.state.deviceMemoryFull.store(false);
}

void CommandProcedures::DeleteAll() {
  if (!links_.events.ConfirmDeleteAll()) return;
  if (!WritePacket(links_.port, PacketCode::DeleteAllPictures)) return;
  links_.listedRows = 0;
  links_.events.AllPicturesDeleted(links_.downloadedPictures.Keys());
  links_.downloadedPictures.Clear();
  links_.state.deviceMemoryFull.store(false);
}

} // namespace vexa

// List, download all or some, delete one picture, delete all pictures.
#include "protocol/CommandProcedures.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"

namespace vexa {
namespace {

constexpr int kDownloadProgressEnd = 80;

// The listed pictures among pictureIds, in their order.
std::vector<uint32_t> ListedIds(const PictureTable& table,
                                const std::vector<uint32_t>& pictureIds) {
  std::vector<uint32_t> kept;
  for (uint32_t id : pictureIds)
    if (table.Lists(id)) kept.push_back(id);
  return kept;
}

// Asks for each picture in turn; false when the thread stops or the device has gone meanwhile.
bool RequestPictures(const CommandLinks& links, const std::vector<uint32_t>& pictureIds) {
  const int count = static_cast<int>(pictureIds.size());
  for (int i = 0; i < count; ++i) {
    const uint32_t id = pictureIds[i];
    if (!links.pictureTable.Lists(id)) continue;
    links.state.replyState.store(ReplyState::Pending);
    if (!WritePacketWithArgument(links.port, PacketCode::GetPicture, PictureNumberOf(id)))
      return false;
    const Wait wait = WaitForReply(links, timing::kReplyPollMs, timing::kPicturePolls);
    if (wait == Wait::Stopped || wait == Wait::Lost) return false;
    const std::optional<ListedPicture> picture = links.pictureTable.Find(id);
    if (picture && picture->jpeg) links.events.PictureArrived(id, picture->jpeg);
    else links.events.PictureMissing(id);
    links.events.ProgressChanged((kDownloadProgressEnd * i + kDownloadProgressEnd) / count);
  }
  return true;
}

void DownloadListed(const CommandLinks& links, const std::vector<uint32_t>& pictureIds) {
  links.pictureTable.ForgetDownloads();
  links.events.DownloadBegan();
  links.events.ProgressChanged(0);
  if (RequestPictures(links, pictureIds)) links.events.DownloadFinished();
}

} // namespace

std::optional<std::vector<PictureEntry>> CommandProcedures::List() {
  links_.state.replyState.store(ReplyState::Pending);
  if (!WritePacket(links_.port, PacketCode::ListPictures)) return std::nullopt;
  const Wait listed = WaitForReply(links_, timing::kReplyPollMs, timing::kListPolls);
  if (listed == Wait::Stopped || listed == Wait::Lost) return std::nullopt;
  if (listed == Wait::TimedOut) {
    links_.events.ListDidNotArrive();
    return std::nullopt;
  }
  if (links_.state.replyState.load() == ReplyState::Failed) return std::nullopt;
  std::vector<PictureEntry> entries = links_.pictureTable.Entries();
  links_.events.PicturesListed(entries);
  return entries;
}

void CommandProcedures::ListPictures(const command::ListPictures&) { List(); }

void CommandProcedures::DownloadAll(const command::DownloadAll&) {
  const std::optional<std::vector<PictureEntry>> listed = List();
  if (!listed) return;
  if (listed->empty()) {
    links_.events.NothingToDownload();
    links_.pictureTable.ForgetDownloads();
    return;
  }
  std::vector<uint32_t> ids;
  for (const PictureEntry& entry : *listed) ids.push_back(entry.pictureId);
  DownloadListed(links_, ids);
}

// The pictures refer to the list reported last; those it no longer has are left out.
void CommandProcedures::DownloadPictures(const command::DownloadPictures& download) {
  DownloadListed(links_, ListedIds(links_.pictureTable, download.pictureIds));
}

// Deletes the picture with its whole PictureId, as listed. The client asked the user before;
// nothing changes unless the table lists the picture and the packet was written.
void CommandProcedures::DeletePicture(const command::DeletePicture& deletion) {
  const uint32_t id = deletion.pictureId;
  if (!links_.pictureTable.Lists(id)) return;
  if (!WritePacketWithArgument(links_.port, PacketCode::DeletePicture, id)) return;
  links_.pictureTable.Remove(id);
  links_.events.PictureDeleted(id);
  links_.state.deviceMemoryFull.store(false);
}

// The client asked the user before.
void CommandProcedures::DeleteAllPictures(const command::DeleteAllPictures&) {
  if (!WritePacket(links_.port, PacketCode::DeleteAllPictures)) return;
  const std::vector<uint32_t> downloaded = links_.pictureTable.DownloadedIds();
  links_.pictureTable.Clear();
  links_.events.AllPicturesDeleted(downloaded);
  links_.state.deviceMemoryFull.store(false);
}

} // namespace vexa

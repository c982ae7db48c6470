#include "library/FillCache.h"

#include <optional>
#include <string>
#include <vector>

#include "library/CacheFolder.h"
#include "library/PictureRows.h"
#include "protocol/Packets.h"
#include "protocol/WholeJpeg.h"
#include "render/RenderAndCache.h"

namespace vexa {
namespace {

constexpr int kProgressAtStart = 80;
constexpr int kProgressSpan = 20;
constexpr int kProgressFull = 100;

// Renders and caches the picture of one row; nothing when that went well, otherwise why not in
// plain words.
std::optional<std::string> CacheRow(FillCacheLinks& links, int row, const PictureEntry& entry) {
  const int node = NodeOfRow(links.table, links.downloaded, row);
  std::optional<TMemoryStream> data;
  if (node >= 0) data = links.downloaded.DataAt(node);
  if (!data) return "it did not arrive from the microscope";
  if (!IsWholeJpeg(data->Data(), data->Size())) return "the picture data is damaged";
  const uint32_t pictureId = entry.pictureId;
  const RenderResult result =
      RenderAndCache(*data, pictureId, links.previewPicture, links.preview,
                     CacheFileName(links.cacheFolder, PictureNumberOf(pictureId)),
                     links.renderScratch);
  if (result.ok) return std::nullopt;
  if (result.undecodable) return "the picture data is damaged";
  return "its picture could not be stored (" + result.error + ")";
}

} // namespace

void FillCache(FillCacheLinks& links) {
  if (!links.downloadFinished.exchange(false)) return;
  links.view.SetProgress(kProgressAtStart);
  const std::vector<PictureEntry> entries = links.table.Entries();
  const int count = static_cast<int>(entries.size());
  std::vector<std::string> problems;
  for (int row = 0; row < count; ++row) {
    if (const auto why = CacheRow(links, row, entries[row]))
      problems.push_back(RowTexts(entries[row]).name + ": " + *why);
    links.view.SetProgress(kProgressAtStart + kProgressSpan * (row + 1) / count);
  }
  links.view.SetProgress(kProgressFull);
  if (problems.empty()) links.view.ShowDownloadFinished();
  else links.view.ShowDownloadProblems(problems);
  links.view.SetProgress(0);
  links.view.DownloadReady();
}

} // namespace vexa

#include "library/FillCache.h"

#include <optional>

#include "library/CacheFolder.h"
#include "library/PictureRows.h"
#include "protocol/Packets.h"
#include "render/RenderAndCache.h"

namespace vexa {
namespace {

constexpr int kProgressAtStart = 80;
constexpr int kProgressSpan = 20;
constexpr int kProgressFull = 100;

// Renders and caches the picture of one row; a row whose picture never arrived is skipped.
void CacheRow(FillCacheLinks& links, int row) {
  const int node = NodeOfRow(links.table, links.downloaded, row);
  if (node < 0) return;
  std::optional<TMemoryStream> data = links.downloaded.DataAt(node);
  if (!data) return;
  const uint32_t pictureId = links.table.entries[row].pictureId;
  const RenderResult result =
      RenderAndCache(*data, pictureId, links.previewPicture, links.preview,
                     CacheFileName(links.cacheFolder, PictureNumberOf(pictureId)),
                     links.renderScratch);
  if (!result.ok)
    links.view.ReportRenderFailure(RowTexts(links.table.entries[row]).name + ": " + result.error);
}

} // namespace

void FillCache(FillCacheLinks& links) {
  if (!links.state.downloadFinished.exchange(false)) return;
  links.view.SetProgress(kProgressAtStart);
  const int count = links.table.pictureCount < kMaxPictureEntries ? links.table.pictureCount
                                                                  : kMaxPictureEntries;
  for (int row = 0; row < count; ++row) {
    CacheRow(links, row);
    links.view.SetProgress(kProgressAtStart + kProgressSpan * (row + 1) / count);
  }
  links.view.SetProgress(kProgressFull);
  links.view.ShowDownloadFinished();
  links.view.SetProgress(0);
  links.view.DownloadReady();
}

} // namespace vexa

/*
 * Writes the pictures of a finished download into the cache a few rows per call; the caller calls
 * again while it returns true. With no run active, a call starts one only when downloadFinished is
 * set, consuming the flag and taking a copy of the table's entries. Each failed row adds a named
 * line to run.problems. After the last row Finish shows one box and resets the bar.
 */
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

// The bar runs from 80 to 100 over the rows.
constexpr int kProgressAtStart = 80;
constexpr int kProgressSpan = 20;
constexpr int kProgressFull = 100;

// Renders and caches the picture of one row; nothing when that went well, otherwise why not in
// plain words.
std::optional<std::string> CacheRow(FillCacheLinks& links, int row, const PictureEntry& entry) {
  // A negative node leaves data empty, which is reported as not arrived.
  const int node = NodeOfRow(links.table, links.downloaded, row);
  std::optional<TMemoryStream> data;
  if (node >= 0) data = links.downloaded.DataAt(node);
  if (!data) return "it did not arrive from the microscope";
  if (!IsWholeJpeg(data->Data(), data->Size())) return "the picture data is damaged";
  const uint32_t pictureId = entry.pictureId;
  const RenderResult result = RenderAndCache(
      {data->Data(), data->Size()}, pictureId, links.previewPicture, links.preview,
      CacheFileName(links.cacheFolder, PictureNumberOf(pictureId)), links.renderScratch);
  if (result.ok) return std::nullopt;
  if (result.undecodable) return "the picture data is damaged";
  return "its picture could not be stored (" + result.error + ")";
}

// The end: the bar full, the box, the ready buttons.
void Finish(FillCacheLinks& links) {
  FillCacheRun& run = links.run;
  run.active = false;
  links.view.SetProgress(kProgressFull);
  if (run.problems.empty()) links.view.ShowDownloadFinished();
  else links.view.ShowDownloadProblems(run.problems);
  links.view.SetProgress(0);
  links.view.DownloadReady();
}

} // namespace

bool FillCache(FillCacheLinks& links) {
  FillCacheRun& run = links.run;
  if (!run.active) {
    // exchange clears the flag as it reads it, so one finished download starts exactly one run.
    if (!links.downloadFinished.exchange(false)) return false;
    run = FillCacheRun{true, links.table.Entries(), 0, {}};
    links.view.SetProgress(kProgressAtStart);
  }
  const int count = static_cast<int>(run.entries.size());
  for (int step = 0; step < kRowsPerStep && run.nextRow < count; ++step) {
    const int row = run.nextRow++;
    if (const auto why = CacheRow(links, row, run.entries[row]))
      run.problems.push_back(RowTexts(run.entries[row]).name + ": " + *why);
    // Four rows give 85, 90, 95, 100; three give 86, 93, 100 by integer division. With no rows
    // this never runs and Finish follows at once.
    links.view.SetProgress(kProgressAtStart + kProgressSpan * (row + 1) / count);
  }
  if (run.nextRow < count) return true;
  Finish(links);
  return false;
}

} // namespace vexa

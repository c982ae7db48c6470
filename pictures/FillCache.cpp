/*
 * Turns a finished download into cache bitmaps, in small batches driven by the timer. The
 * download-finished flag starts a run that copies the table's entries. Each call then renders up
 * to kRowsPerStep of them through CachePicture, collects one line for each failure, and moves the
 * progress bar from 80 toward 100. After the last row, Finish clears the run, tells the user and
 * returns the window to ready.
 */
#include "pictures/FillCache.h"

#include <optional>
#include <string>
#include <vector>

#include "pictures/CacheFolder.h"
#include "pictures/PictureRows.h"
#include "protocol/Packets.h"
#include "protocol/WholeJpeg.h"
#include "pictures/RenderAndCache.h"

namespace vexa {
namespace {

constexpr int kProgressAtStart = 80;
constexpr int kProgressSpan = 20;
constexpr int kProgressFull = 100;

// Renders and caches the picture of one entry; nothing when that went well, otherwise why not in
// plain words.
std::optional<std::string> CachePicture(FillCacheLinks& links, const PictureEntry& entry) {
  const uint32_t pictureId = entry.pictureId;
  const std::optional<ListedPicture> picture = links.table.Find(pictureId);
  // A row without a listed picture or without downloaded bytes is reported rather than skipped, so
  // the user learns which pictures are missing.
  if (!picture || !picture->jpeg) return "it did not arrive from the microscope";
  const std::vector<uint8_t>& jpeg = *picture->jpeg;
  if (!IsWholeJpeg(jpeg.data(), jpeg.size())) return "the picture data is damaged";
  const RenderResult result = RenderAndCache(
      {jpeg.data(), jpeg.size()}, pictureId, links.previewPicture, links.preview,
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
  // The box call returns only once the user has closed it, so the full bar stays visible until
  // then.
  links.view.SetProgress(0);
  links.view.DownloadReady();
}

} // namespace

bool FillCache(FillCacheLinks& links) {
  FillCacheRun& run = links.run;
  if (!run.active) {
    // exchange reads the flag and clears it in one step, so one finished download starts one run.
    if (!links.downloadFinished.exchange(false)) return false;
    // The entries are stored in the run, so the rows it walks stay fixed across calls even while
    // the table itself changes.
    run = FillCacheRun{true, links.table.Entries(), 0, {}};
    links.view.SetProgress(kProgressAtStart);
  }
  const int count = static_cast<int>(run.entries.size());
  for (int step = 0; step < kRowsPerStep && run.nextRow < count; ++step) {
    const int row = run.nextRow++;
    if (const auto why = CachePicture(links, run.entries[row]))
      run.problems.push_back(RowTexts(run.entries[row]).name + ": " + *why);
    // Example: with 16 entries, finishing row 7 gives 80 + 20 * 8 / 16 = 90. Multiplying before
    // the integer division keeps small steps from rounding away, and count is at least 1 inside
    // the loop.
    links.view.SetProgress(kProgressAtStart + kProgressSpan * (row + 1) / count);
  }
  if (run.nextRow < count) return true;
  Finish(links);
  return false;
}

} // namespace vexa

#pragma once
// FillCache: after download-all has asked for every picture, each downloaded picture is
// rendered zoom-corrected into the preview and written as its cache bitmap, the progress bar
// runs from 80 to 100, the user is told (which pictures are missing and why, when any are) and
// the buttons return to their ready state.
#include <atomic>
#include <string>
#include <vector>

#include "protocol/PictureTable.h"
#include "pictures/Preview.h"
#include "pictures/RenderAndCache.h"

namespace vexa {

// What FillCache shows in the window; the main window implements it on the window thread.
class FillCacheView {
public:
  virtual ~FillCacheView() = default;
  virtual void SetProgress(int value) = 0;
  // The information box "download finished"; returns once the user has closed it.
  virtual void ShowDownloadFinished() = 0;
  // Instead of it when pictures are missing: one error box with a line for each ("name: why");
  // returns once the user has closed it.
  virtual void ShowDownloadProblems(const std::vector<std::string>& problems) = 0;
  // The ready button set applied and the camera button enabled.
  virtual void DownloadReady() = 0;
};

// A fill in progress: the rows listed when the download finished, the next one to render and
// what went wrong so far.
struct FillCacheRun {
  bool active = false;
  std::vector<PictureEntry> entries;
  int nextRow = 0;
  std::vector<std::string> problems;
};

struct FillCacheLinks {
  std::atomic<bool>& downloadFinished;
  FillCacheRun& run;
  // The session's pictures as they stand, with the downloaded bytes.
  const PictureTable& table;
  const std::string& cacheFolder;
  QImage& previewPicture;
  RenderScratch& renderScratch;
  PreviewView& preview;
  FillCacheView& view;
};

// Runs on every tick of the one-second timer; does nothing until a download has finished.
// Renders at most kRowsPerStep rows a call, so that the window handles its events between
// steps; true while rows remain, and the caller should call again soon.
constexpr int kRowsPerStep = 8;
bool FillCache(FillCacheLinks& links);

// A fill runs or a download has finished: FillCache has something to do.
inline bool FillCacheDue(const FillCacheRun& run, const std::atomic<bool>& downloadFinished) {
  return run.active || downloadFinished.load();
}

} // namespace vexa

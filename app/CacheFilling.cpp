/*
 * Connects the cache fill to the window. Step gathers the pieces FillCache needs from the program
 * state, the session's list and the preview, and passes itself as the view. FillCache then reports
 * back through the overrides below: progress bar values, the box when the download ends, the
 * problem box, and the switch to ready buttons. Each call to Step runs one step, so the caller
 * keeps calling it, from a timer, while it returns true.
 */
#include "app/CacheFilling.h"

#include <QProgressBar>

#include "texts/BuiltInEnglish.h"
#include "app/ButtonSets.h"
#include "app/ProgramState.h"
#include "app/WindowSessionEvents.h"
#include "dialogs/Dialogs.h"
#include "protocol/MicroscopeSession.h"

namespace vexa {

bool CacheFilling::Step(const MicroscopeSession& session) {
  ShownPictures& shown = state_.shown;
  // Leaves early, before the session's list is copied, when FillCacheDue finds nothing to fill.
  if (!FillCacheDue(shown.fillCache, shown.downloadFinished)) return false;
  // A copy taken at every step; links refers to it, so it must live until FillCache returns.
  const PictureTable listed = session.ListedPictures();
  FillCacheLinks links{shown.downloadFinished,
                       shown.fillCache,
                       listed,
                       state_.config.cacheFolder,
                       state_.rendering.previewPicture,
                       state_.rendering.renderScratch,
                       preview_,
                       *this};
  // FillCache's result is passed on: true while rows remain to be filled.
  return FillCache(links);
}

void CacheFilling::SetProgress(int value) { progress_.setValue(value); }

void CacheFilling::ShowDownloadFinished() {
  const Configuration& config = state_.config;
  const QString text =
      config.messages.DisplayText(config.language.Get(), message::DownloadFinished);
  dialogs_.MessageBox(
      {kDeviceBoxCaption, text.toStdString(), BoxIcon::Information, BoxButtons::Ok, true});
}

void CacheFilling::ShowDownloadProblems(const std::vector<std::string>& problems) {
  // A built-in English heading followed by each problem on its own line. Two problems give
  // heading, newline, first, newline, second.
  std::string text = BuiltInEnglishText(EnglishNotice::PicturesNotDownloaded);
  for (const std::string& problem : problems) text += "\n" + problem;
  dialogs_.MessageBox({kDeviceBoxCaption, text, BoxIcon::Error, BoxButtons::Ok, true});
}

// The device may have gone meanwhile.
void CacheFilling::DownloadReady() {
  // connected_ refers to the window's flag and is read now, at the end of the fill. A device lost
  // during the fill leaves the buttons in the disconnected set.
  if (!connected_) return;
  ApplyButtonSet(buttons_, ButtonSet::Ready);
  buttons_.SetControlEnabled(Control::Camera, true);
}

} // namespace vexa

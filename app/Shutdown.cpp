// The two ways of ending: the exit commands (A) and closing the window (B).
#include <QAction>

#include "app/MainWindow.h"
#include "pictures/CacheFolder.h"

namespace vexa {

// Once: an ending that comes while vexa already ends (Windows' aboutToQuit after File > Exit or
// after the window closed) changes nothing.
void MainWindow::TriggerExit() {
  if (!ending_) exitAction_->trigger();
}

void MainWindow::Exit() {
  ending_ = true;
  window_.BeginClose();
  session_->Detach();
  session_->Close();
  DeleteCachedPictures(state_.config.cacheFolder, session_->ListedPictures().DownloadedIds());
  endApplication_();
}

void MainWindow::WindowClosing() {
  ending_ = true;
  window_.BeginClose();
  session_->Detach();
  DeleteCachedPictures(state_.config.cacheFolder, session_->ListedPictures().DownloadedIds());
}

} // namespace vexa

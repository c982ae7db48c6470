// The two ways of ending: the exit commands (A) and closing the window (B).
#include <QAction>

#include "app/MainWindow.h"
#include "library/CacheFolder.h"

namespace vexa {

void MainWindow::TriggerExit() { exitAction_->trigger(); }

void MainWindow::Exit() {
  ending_ = true;
  window_.BeginClose();
  session_->Detach();
  session_->Close();
  DeleteCachedPictures(state_.config.cacheFolder, session_->DownloadedPictures().Keys());
  endApplication_();
}

void MainWindow::WindowClosing() {
  ending_ = true;
  window_.BeginClose();
  session_->Detach();
  DeleteCachedPictures(state_.config.cacheFolder, session_->DownloadedPictures().Keys());
}

} // namespace vexa

// The two ways of ending: the exit commands (A) and closing the window (B).
#include "app/Unit1.h"
#include "library/CacheFolder.h"

namespace vexa {

void TForm1::Exit1Click() {
  ending_ = true;
  window_.BeginClose();
  session_->Detach();
  session_->Close();
  DeleteCachedPictures(state_.config.cacheFolder, session_->DownloadedPictures().Keys());
  endApplication_();
}

void TForm1::ExitBtnClick() { Exit1Click(); }

void TForm1::FormClose() {
  ending_ = true;
  window_.BeginClose();
  session_->Detach();
  DeleteCachedPictures(state_.config.cacheFolder, session_->DownloadedPictures().Keys());
}

} // namespace vexa

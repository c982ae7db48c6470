#pragma once
// The fill of the cache after a download, as the window shows it: FillCache's steps over the
// session's pictures, the progress bar, the box that ends the download and the ready buttons.
#include <string>
#include <vector>

#include "pictures/FillCache.h"

class QProgressBar;

namespace vexa {

class ButtonPanel;
class Dialogs;
class MicroscopeSession;
struct ProgramState;

class CacheFilling : public FillCacheView {
public:
  // connected: the window's, read when the fill ends.
  CacheFilling(ProgramState& state, PreviewView& preview, QProgressBar& progress,
               ButtonPanel& buttons, Dialogs& dialogs, const bool& connected)
      : state_(state),
        preview_(preview),
        progress_(progress),
        buttons_(buttons),
        dialogs_(dialogs),
        connected_(connected) {}

  // One step of FillCache over copies of the session's lists, copied only when there is
  // something to fill; true while rows remain.
  bool Step(const MicroscopeSession& session);

  void SetProgress(int value) override;
  void ShowDownloadFinished() override;
  void ShowDownloadProblems(const std::vector<std::string>& problems) override;
  void DownloadReady() override;

private:
  ProgramState& state_;
  PreviewView& preview_;
  QProgressBar& progress_;
  ButtonPanel& buttons_;
  Dialogs& dialogs_;
  const bool& connected_;
};

} // namespace vexa

// The eight remote keys. Up, left, centre, right and lock are disabled during a live view; down,
// zoom out and zoom in stay usable then and pause the stream for their key.
#include "app/MainWindow.h"

namespace vexa {

void MainWindow::PressRemoteKey(RemoteKey key, bool pausing) {
  session_->PressKey(key, pausing && liveViewOn_);
}

} // namespace vexa

// The eight remote keys. Up, left, centre, right and lock are disabled during a live view; down,
// zoom out and zoom in stay usable then, and the session pauses the stream for their key.
#include "app/MainWindow.h"

namespace vexa {

void MainWindow::PressRemoteKey(RemoteKey key) { session_->PressKey(key); }

} // namespace vexa

// The connection: the connect button (connect, disconnect, glyph and hint) and a device that
// goes away.
#include <QProgressBar>
#include <QPushButton>

#include "texts/BuiltInEnglish.h"
#include "app/Glyphs.h"
#include "app/MainWindow.h"
#include "app/WindowSessionEvents.h"
#include "os/Paths.h"

namespace vexa {

void MainWindow::ConnectClicked() {
  if (!session_->PortOpen()) {
    session_->Connect();
    return;
  }
  session_->Detach();
  EndConnection();
}

void MainWindow::EndConnection() {
  session_->Close();
  SetConnected(false);
  ApplyButtons(ButtonSet::Disconnected);
}

// The device went away (unplugged, switched off): the connection ends as a disconnect click
// ends it, without the Detach nobody would receive, and the user is told once. The session has
// closed the port already.
void MainWindow::DeviceLost() {
  if (!connected_) return;
  if (liveViewOn_) SwitchLiveViewOff();
  EndConnection();
  connectButton_->setEnabled(true); // a busy command had disabled it
  progressBar_->setValue(0);
  dialogs_.MessageBox({kDeviceBoxCaption, BuiltInEnglishText(EnglishNotice::DeviceLost),
                       BoxIcon::Error, BoxButtons::Ok, true});
}

void MainWindow::SetConnected(bool connected) {
  connected_ = connected;
  UpdateConnectButton();
}

void MainWindow::UpdateConnectButton() {
  connectButton_->setToolTip(Msg(connected_ ? message::DisconnectHint : message::ConnectHint));
  SetGlyphFromFile(connectButton_, connected_ ? "\\Disconnect.bmp" : "\\Connect.bmp");
}

// The glyph file is read anew from the start-up folder; an unreadable one keeps the old glyph.
void MainWindow::SetGlyphFromFile(QPushButton* button, const char* file) {
  const QIcon glyph = LoadGlyph(AppendName(state_.config.startupFolder, file));
  if (!glyph.isNull()) button->setIcon(glyph);
}

} // namespace vexa

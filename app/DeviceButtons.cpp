// The connect button and the eight remote keys.
#include "app/Glyphs.h"
#include "app/Unit1.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "protocol/CmdProcThread.h"
#include "protocol/HostPackets.h"

#include <QPushButton>

namespace vexa {

void TForm1::RequestCommand(uint16_t code) { cmdProcThread_->Request(code); }

void TForm1::ConnectBtnClick() {
  if (!state_.serial.serialPort.PortOpen()) {
    RequestCommand(ReqConnect);
    return;
  }
  SendDetachAndWait();
  state_.serial.serialPort.Close();
  SetConnected(false);
  ApplyButtons(ButtonSet::Disconnected);
}

void TForm1::SetConnected(bool connected) {
  connected_ = connected;
  UpdateConnectButton();
}

void TForm1::UpdateConnectButton() {
  ConnectBtn->setToolTip(Msg(connected_ ? 22 : 21));
  SetGlyphFromFile(ConnectBtn, connected_ ? "\\Disconnect.bmp" : "\\Connect.bmp");
}

// The glyph file is read anew from the start-up folder; an unreadable one keeps the old glyph.
void TForm1::SetGlyphFromFile(QPushButton* button, const char* file) {
  const QIcon glyph = LoadGlyph(AppendName(state_.config.startupFolder, file));
  if (!glyph.isNull()) button->setIcon(glyph);
}

void TForm1::PlainKeyClick(uint16_t request) { RequestCommand(request); }

// Down, zoom out and zoom in stay usable during a live view: the stream is paused first. The
// key is stored only once the live procedure has ended (at most about a second), so it is never
// dropped by the engine clearing the request after the live procedure.
void TForm1::PausingKeyClick(uint16_t request) {
  if (liveViewOn_) {
    RequestCommand(ReqLiveViewStop);
    SleepMs(100);
    for (int waited = 100; waited < 1000 && !cmdProcThread_->Suspended(); waited += 10) SleepMs(10);
  }
  RequestCommand(request);
}

void TForm1::UpBtnClick() { PlainKeyClick(ReqKeyUp); }
void TForm1::LeftBtnClick() { PlainKeyClick(ReqKeyLeft); }
void TForm1::CentralBtnClick() { PlainKeyClick(ReqKeyCentre); }
void TForm1::RightBtnClick() { PlainKeyClick(ReqKeyRight); }
void TForm1::LockBtnClick() { PlainKeyClick(ReqKeyLock); }
void TForm1::DownBtnClick() { PausingKeyClick(ReqKeyDown); }
void TForm1::ZoomOutBtnClick() { PausingKeyClick(ReqKeyZoomOut); }
void TForm1::ZoomInBtnClick() { PausingKeyClick(ReqKeyZoomIn); }

} // namespace vexa

// The connect button and the eight remote keys.
#include "app/Glyphs.h"
#include "app/Unit1.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "protocol/CmdProcThread.h"
#include "protocol/DeviceBoxes.h"
#include "protocol/HostPackets.h"

#include <QProgressBar>
#include <QPushButton>

namespace vexa {
namespace {

constexpr const char* kDeviceLostText =
    "The microscope was disconnected. Check its cable, then click Connect to use it again.";

} // namespace

void TForm1::RequestCommand(uint16_t code) { cmdProcThread_->Request(code); }

void TForm1::ConnectBtnClick() {
  if (!state_.serial.serialPort.PortOpen()) {
    RequestCommand(ReqConnect);
    return;
  }
  SendDetachAndWait();
  EndConnection();
}

void TForm1::EndConnection() {
  state_.serial.serialPort.Close();
  SetConnected(false);
  ApplyButtons(ButtonSet::Disconnected);
}

// The device went away (unplugged, switched off): the connection ends as a disconnect click
// ends it, without the Detach nobody would receive, and the user is told once.
void TForm1::DeviceLost() {
  if (!connected_ || !state_.serial.serialPort.PortOpen()) return;
  if (liveViewOn_) SwitchLiveViewOff();
  EndConnection();
  ConnectBtn->setEnabled(true);  // a busy command had disabled it
  ProgressBar1->setValue(0);
  dialogs_.MessageBox({kDeviceBoxCaption, kDeviceLostText, BoxIcon::Error, BoxButtons::Ok, true});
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
// key is stored only once the command thread has ended what it ran (the live procedure, or the
// key before), so the engine's clearing after that procedure never drops it; the live-view
// keeper never overwrites a stored key, so the stream resumes only after it was sent.
void TForm1::PausingKeyClick(uint16_t request) {
  if (liveViewOn_) {
    uint16_t live = ReqLiveView;
    state_.device.commandRequest.compare_exchange_strong(live, ReqLiveViewStop);
    SleepMs(100);
    WaitForIdleEngine();
  }
  RequestCommand(request);
}

// At most two seconds: a live procedure looks at its request every 100 ms, a key procedure
// takes 100 ms.
void TForm1::WaitForIdleEngine() {
  constexpr int kLimitMs = 2000;
  constexpr int kStepMs = 10;
  for (int waited = 0; waited < kLimitMs && !cmdProcThread_->Suspended(); waited += kStepMs)
    SleepMs(kStepMs);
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

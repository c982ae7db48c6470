// The two ways of ending: the exit commands (A) and closing the window (B).
#include "app/Unit1.h"
#include "library/CacheFolder.h"
#include "platform/Environment.h"
#include "protocol/HostPackets.h"

namespace vexa {

void TForm1::SendDetachAndWait() {
  WritePacket(state_.serial.serialPort, PacketCode::Detach);
  SleepMs(100);
}

void TForm1::Exit1Click() {
  ending_ = true;
  window_.BeginClose();
  SendDetachAndWait();
  state_.serial.serialPort.Close();
  DeleteCachedPictures(state_.config.cacheFolder, state_.device.downloadedPictures);
  endApplication_();
}

void TForm1::ExitBtnClick() { Exit1Click(); }

void TForm1::FormClose() {
  ending_ = true;
  window_.BeginClose();
  SendDetachAndWait();
  DeleteCachedPictures(state_.config.cacheFolder, state_.device.downloadedPictures);
}

} // namespace vexa

// The eight remote keys. Up, left, centre, right and lock are disabled during a live view; down,
// zoom out and zoom in stay usable then and pause the stream for their key.
#include "app/Unit1.h"

namespace vexa {

void TForm1::PlainKeyClick(RemoteKey key) { session_->PressKey(key, false); }

void TForm1::PausingKeyClick(RemoteKey key) { session_->PressKey(key, liveViewOn_); }

void TForm1::UpBtnClick() { PlainKeyClick(RemoteKey::Up); }
void TForm1::LeftBtnClick() { PlainKeyClick(RemoteKey::Left); }
void TForm1::CentralBtnClick() { PlainKeyClick(RemoteKey::Centre); }
void TForm1::RightBtnClick() { PlainKeyClick(RemoteKey::Right); }
void TForm1::LockBtnClick() { PlainKeyClick(RemoteKey::Lock); }
void TForm1::DownBtnClick() { PausingKeyClick(RemoteKey::Down); }
void TForm1::ZoomOutBtnClick() { PausingKeyClick(RemoteKey::ZoomOut); }
void TForm1::ZoomInBtnClick() { PausingKeyClick(RemoteKey::ZoomIn); }

} // namespace vexa

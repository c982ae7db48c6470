#pragma once
// The three button-state sets of the main window (busy, disconnected, ready). Each changes the
// enabled state of the controls it lists and the automatic pop-up of the picture list's menu.
namespace vexa {

// The states a command puts the controls in: busy while it runs, ready for the next, or
// disconnected.
enum class ButtonSet { Busy, Disconnected, Ready };

enum class Control {
  ConnectBtn, DownloadBtn, UploadBtn, SaveBtn, SaveAllBtn, DelBtn, DelAllBtn, CameraBtn,
  UpBtn, LeftBtn, CentralBtn, RightBtn, DownBtn, ZoomOutBtn, LockBtn, ZoomInBtn,
  SnapShotBtn, ListView1,
};

// What the sets act on; the main window implements it.
class ButtonPanel {
public:
  virtual ~ButtonPanel() = default;
  virtual void SetControlEnabled(Control control, bool enabled) = 0;
  virtual void SetListPopupEnabled(bool enabled) = 0;
};

void ApplyButtonSet(ButtonPanel& panel, ButtonSet set);

} // namespace vexa

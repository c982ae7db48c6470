#pragma once
// The three button-state sets of the main window (busy, disconnected, ready). Each changes the
// enabled state of the controls it lists and the automatic pop-up of the picture list's menu.
namespace vexa {

// The states a command puts the controls in: busy while it runs, ready for the next, or
// disconnected.
enum class ButtonSet { Busy, Disconnected, Ready };

// The controls the sets act on: the buttons, then the picture list.
enum class Control {
  Connect,
  Download,
  Upload,
  Save,
  SaveAll,
  Delete,
  DeleteAll,
  Camera,
  Up,
  Left,
  Centre,
  Right,
  Down,
  ZoomOut,
  Lock,
  ZoomIn,
  Snapshot,
  PictureList,
};

// What the sets act on; the window's controls (app/WindowButtons) implement it.
class ButtonPanel {
public:
  virtual ~ButtonPanel() = default;
  virtual void SetControlEnabled(Control control, bool enabled) = 0;
  virtual void SetListPopupEnabled(bool enabled) = 0;
};

void ApplyButtonSet(ButtonPanel& panel, ButtonSet set);

} // namespace vexa

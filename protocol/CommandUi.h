#pragma once
// What the command procedures change on the window. Every call is handed to the window thread
// in order; the procedure does not wait for it.
#include "liveview/ButtonStates.h"

namespace vexa {

class CommandUi {
public:
  virtual ~CommandUi() = default;
  virtual void SetProgress(int value) = 0;
  virtual void ApplyButtons(ButtonSet set) = 0;
  virtual void SetControlEnabled(Control control, bool enabled) = 0;
  // Sets the window's Connected flag and updates the connect button's picture and hint.
  virtual void SetConnected(bool connected) = 0;
};

} // namespace vexa

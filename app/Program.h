#pragma once
// The program entry's steps: the main window (which runs the start-up) and the hidden About
// dialog; the caller runs the message loop.
#include <memory>

#include "app/MainWindow.h"
#include "dialogs/AboutBox.h"

namespace vexa {

struct Program {
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<AboutBox> aboutBox; // never shown

  // false when the start-up failed and the program ends without a window.
  bool Started() const { return window && !window->StartupFailed(); }
  // The process's exit status: 0 after a start-up that reached its end, else 1.
  int ExitStatus() const { return Started() ? 0 : 1; }
};

// userSettingsFile: the user's settings read over System.ini (UserSettings.h), or empty.
Program CreateProgram(Dialogs& dialogs, std::function<void()> endApplication,
                      std::string userSettingsFile = {});
// Shows the main window centred on the screen.
void ShowCentred(MainWindow& window);

} // namespace vexa

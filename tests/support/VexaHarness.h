#pragma once
// Builds the real program offscreen in a temporary working folder holding the assets, with
// USERPROFILE in a temporary folder, VEXA_PORT_DIR in another, and the scripted answerer.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/Program.h"
#include "dialogs/Dialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace vexa::test {

// The one QApplication of a test program.
void EnsureQtApplication();
// Runs the event loop until done() holds or the time is up; returns done().
bool ProcessEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = kPatience);
// Runs the event loop for a while: a pause the scenario needs, or a window in which something
// must not happen.
void ProcessEventsFor(std::chrono::milliseconds duration);

class VexaHarness {
public:
  // withAssets: the working folder starts with every delivered file.
  explicit VexaHarness(bool withAssets = true);
  ~VexaHarness();

  // Creates the program in the working folder (the process's working directory meanwhile).
  void Start();
  MainWindow& Window() { return *program_.window; }
  Program& Prog() { return program_; }
  bool Ended() const { return ended_; }

  TempFolder work, profile, ports;
  ScriptedDialogs dialogs;

private:
  ScopedEnv userProfile_;
  ScopedEnv configHome_; // the user's own settings and calibrations: profile/config
  ScopedEnv portDir_;
  std::string previousDirectory_;
  Program program_;
  bool ended_ = false;
};

} // namespace vexa::test

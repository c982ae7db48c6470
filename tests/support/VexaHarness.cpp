/*
 * Sets up the program under test: one offscreen QApplication for the whole process, event-loop
 * waits built on WaitUntil, and a harness whose environment overrides and working directory last
 * as long as it does. Construct it, then call Start; the destructor takes the program down before
 * returning to the earlier directory.
 */
#include "tests/support/VexaHarness.h"

#include <QApplication>
#include <unistd.h>

#include "os/Environment.h"

namespace vexa::test {

void EnsureQtApplication() {
  // QApplication keeps argc and argv by reference, so they are static to outlive it.
  static int argc = 1;
  static char name[] = "vexa-tests";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QApplication::instance()) new QApplication(argc, argv);
}

bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // Each pause handles pending events for up to 10 ms before WaitUntil checks done() again.
  return WaitUntil(done, limit, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

void ProcessEventsFor(std::chrono::milliseconds duration) {
  ProcessEventsUntil([] { return false; }, duration);
}

// work, profile and ports are declared before these ScopedEnv members, so their paths exist when
// these are built.
VexaHarness::VexaHarness(bool withAssets)
    : userProfile_("USERPROFILE", profile.Path().c_str()),
      configHome_("XDG_CONFIG_HOME", (profile / "config").c_str()),
      portDir_("VEXA_PORT_DIR", ports.Path().c_str()),
      previousDirectory_(CurrentDirectory()) {
  EnsureQtApplication();
  if (withAssets) CopyAssets(work.Path());
}

VexaHarness::~VexaHarness() {
  // The program goes first, while the working folder and the environment overrides are still in
  // place.
  program_ = Program{};
  if (chdir(previousDirectory_.c_str()) != 0) std::perror("chdir");
}

void VexaHarness::Start() {
  if (chdir(work.Path().c_str()) != 0) std::perror("chdir");
  program_ = CreateProgram(dialogs, [this] { ended_ = true; });
}

} // namespace vexa::test

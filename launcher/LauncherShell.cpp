#include "launcher/LauncherShell.h"

#include "platform/Shell.h"

namespace vexa {

void SystemLauncherShell::StartProgram(const std::string& commandLine) {
  (void)vexa::StartProgram(commandLine);  // a program that fails to start is not reported
}

void SystemLauncherShell::OpenDocument(const std::string& target) {
  (void)vexa::OpenDocument(target);
}

} // namespace vexa

/*
 * Forwards both requests to the platform shell functions of the same names; OpenDocument drops
 * their result.
 */
#include "launcher/LauncherShell.h"

#include "os/Shell.h"

namespace vexa::setup {

bool SystemLauncherShell::StartProgram(const std::string& commandLine) {
  return vexa::StartProgram(commandLine);
}

void SystemLauncherShell::OpenDocument(const std::string& target) {
  (void)vexa::OpenDocument(target);
}

} // namespace vexa::setup

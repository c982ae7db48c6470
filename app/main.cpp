// vexa: the desktop companion of the handheld microscope.
#include <QApplication>
#include <exception>
#include <iostream>

#include "app/EndingSignals.h"
#include "app/Program.h"
#include "app/UserSettings.h"
#include "os/CommandLine.h"
#include "dialogs/Dialogs.h"
#include "os/Terminal.h"
#include "os/UserFolders.h"

// Set by cmake/Install.cmake: the version, and the installed data folder relative to bin/.
#ifndef VEXA_VERSION
#define VEXA_VERSION "unknown"
#endif
#ifndef VEXA_DATA_FROM_BIN
#define VEXA_DATA_FROM_BIN "../share/vexa"
#endif

namespace {

const vexa::CommandLineInfo kCommandLine{
    "vexa", VEXA_VERSION,
    "vexa, the desktop companion of the handheld digital microscope: finds the microscope on its\n"
    "USB serial bridge, downloads, shows and saves its pictures, and runs its live view.\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
#ifdef _WIN32
    "Files: vexa runs in the folder that holds System.ini, the one it was started in or else its\n"
    "own, and keeps the language choice in that System.ini.\n"
    "Cache: %USERPROFILE%\\temp_pic\\.\n"
    "Serial ports: port n is COM<n>.\n"
    "Ending: closing the window, and the end of the Windows session, end vexa as File > Exit\n"
    "does (the microscope detached, the cache cleaned).\n"};
#else
    "Files: started in a folder that holds System.ini, vexa runs there and keeps the language\n"
    "choice in that System.ini. An installed vexa started elsewhere reads the delivered files in\n"
    "the installed share/vexa and keeps the choice in $XDG_CONFIG_HOME/vexa/vexa.ini (default\n"
    "~/.config/vexa/vexa.ini).\n"
    "Cache: $USERPROFILE/temp_pic/ when USERPROFILE is set, else $XDG_CACHE_HOME/vexa/temp_pic/\n"
    "(default ~/.cache/vexa/temp_pic/).\n"
    "Serial ports: port n is /dev/ttyUSB<n>, or $VEXA_PORT_DIR/ttyUSB<n>.\n"
    "Signals: SIGTERM and SIGINT end vexa as File > Exit does (the microscope detached, the\n"
    "cache cleaned).\n"};
#endif

} // namespace

int main(int argc, char** argv) {
  if (argc > 1) vexa::ReachStartingConsole();
  if (auto status = vexa::HandleCommandLine(argc, argv, kCommandLine, std::cout, std::cerr))
    return *status;
  vexa::BlockEndingSignals();
  const vexa::StartFolder start = vexa::EnterStartFolder("vexa", "System.ini", VEXA_DATA_FROM_BIN);
  const std::string userSettings = vexa::PrepareUserSettings(start);
  QApplication application(argc, argv);
  vexa::QtDialogs dialogs;
  try {
    vexa::Program program = vexa::CreateProgram(
        dialogs, [] { QCoreApplication::quit(); }, userSettings);
    if (program.Started()) {
      // SIGTERM and SIGINT: File > Exit.
      const vexa::EndingSignals ending([&program] { program.window->TriggerExit(); });
      dialogs.SetParent(program.window.get());
      vexa::ShowCentred(*program.window);
      QApplication::exec();
    }
    return program.ExitStatus();
  } catch (const std::exception& error) {
    dialogs.MessageBox({"vexa", error.what(), vexa::BoxIcon::Error, vexa::BoxButtons::Ok, false});
  }
  return 1;
}

// VexaSetup: the launcher of the installation medium.
#include <QApplication>
#include <iostream>

#include "launcher/LauncherShell.h"
#include "launcher/SetupWindow.h"
#include "os/CommandLine.h"
#include "dialogs/Dialogs.h"
#include "os/Terminal.h"
#include "os/UserFolders.h"

// Set by cmake/Install.cmake: the version, and the installed data folder relative to bin/.
#ifndef VEXA_SETUP_VERSION
#define VEXA_SETUP_VERSION "unknown"
#endif
#ifndef VEXA_DATA_FROM_BIN
#define VEXA_DATA_FROM_BIN "../share/vexa"
#endif

namespace {

const vexa::CommandLineInfo kCommandLine{
    "VexaSetup", VEXA_SETUP_VERSION,
    "VexaSetup, the launcher of the microscope's installation medium. On Windows it starts the\n"
    "application installer or the USB driver installer found in the folder it runs in. On Linux\n"
    "its first button opens vexa's package (vexa_*.deb in that folder) with the desktop's package\n"
    "installer, or says how to install it, or that vexa is installed; its second button tells\n"
    "whether the microscope's serial port may be opened, and how to allow it.\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
#ifdef _WIN32
    "Files: VexaSetup runs in the folder that holds CompanyInfo.ini, the one it was started in\n"
    "or else its own (it writes nothing).\n"};
#else
    "Files: started in a folder that holds CompanyInfo.ini, VexaSetup runs there; an installed\n"
    "VexaSetup started elsewhere runs in the installed share/vexa (it writes nothing).\n"};
#endif

} // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) vexa::ReachStartingConsole();
  if (auto status = vexa::HandleCommandLine(argc, argv, kCommandLine, std::cout, std::cerr))
    return *status;
  vexa::EnterStartFolder("VexaSetup", "CompanyInfo.ini", VEXA_DATA_FROM_BIN);
  QApplication application(argc, argv);
  vexa::QtDialogs dialogs;
  vexa::setup::SystemLauncherShell shell;
  vexa::setup::SetupWindow form(dialogs, shell,
                                vexa::setup::SystemLauncherHooks(VEXA_DATA_FROM_BIN));
  dialogs.SetParent(&form);
  form.show();
  return application.exec();
}

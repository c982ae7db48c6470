// VexaSetup: the launcher of the installation medium.
#include <QApplication>

#include "launcher/LauncherShell.h"
#include "launcher/Main.h"
#include "platform/Dialogs.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  vexa::QtDialogs dialogs;
  vexa::setup::SystemLauncherShell shell;
  vexa::setup::TForm1 form(dialogs, shell);
  dialogs.SetParent(&form);
  form.show();
  return application.exec();
}

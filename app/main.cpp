// vexa: the desktop companion of the handheld microscope.
#include <QApplication>
#include <exception>

#include "app/Program.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  vexa::QtDialogs dialogs;
  try {
    vexa::Program program = vexa::CreateProgram(dialogs, [] { QCoreApplication::quit(); });
    if (program.Started()) {
      dialogs.SetParent(program.form.get());
      vexa::ShowCentred(*program.form);
      QApplication::exec();
    }
    return program.ExitStatus();
  } catch (const std::exception& error) {
    dialogs.MessageBox({"vexa", error.what(), vexa::BoxIcon::Error, vexa::BoxButtons::Ok, false});
  }
  return 1;
}

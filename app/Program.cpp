#include "app/Program.h"

#include <QGuiApplication>
#include <QScreen>

namespace vexa {

Program CreateProgram(Dialogs& dialogs, std::function<void()> endApplication,
                      std::string userSettingsFile) {
  Program program;
  program.form =
      std::make_unique<TForm1>(dialogs, std::move(endApplication), std::move(userSettingsFile));
  if (!program.Started()) return program;
  TForm1& form = *program.form;
  program.aboutDlg = std::make_unique<TAboutDlg>(
      form.AboutInputs(), [&form](const std::string& error) { form.ShowStandardError(error); });
  return program;
}

void ShowCentred(TForm1& form) {
  form.adjustSize();
  form.setFixedSize(form.sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
  }
  form.show();
}

} // namespace vexa

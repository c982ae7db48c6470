/*
 * Builds the program: first the main window, whose creation runs the start-up, then the About box,
 * but only after a successful start-up.
 */
#include "app/Program.h"

#include <QGuiApplication>
#include <QScreen>

namespace vexa {

Program CreateProgram(Dialogs& dialogs, std::function<void()> endApplication,
                      std::string userSettingsFile) {
  Program program;
  program.window =
      std::make_unique<MainWindow>(dialogs, std::move(endApplication), std::move(userSettingsFile));
  // After a failed start-up, aboutBox stays null and ExitStatus reports 1.
  if (!program.Started()) return program;
  MainWindow& window = *program.window;
  program.aboutBox = std::make_unique<AboutBox>(
      window.AboutInputs(),
      [&window](const std::string& error) { window.ShowStandardError(error); });
  return program;
}

void ShowCentred(MainWindow& window) {
  window.adjustSize();
  window.setFixedSize(window.sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The window's centre is placed on the centre of the available area.
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  }
  window.show();
}

} // namespace vexa

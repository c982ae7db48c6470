#pragma once
// SetupWindow, the launcher window: a picture, a version line and three buttons that start the
// application installer, start the USB driver installer, or end the program.
#include <QWidget>
#include <functional>
#include <string>

#include "launcher/LauncherSettings.h"
#include "launcher/LinuxSetup.h"

class QLabel;
class QPushButton;

namespace vexa {
class Dialogs;
}

namespace vexa::setup {

class LauncherShell;

// What the window takes from the system; tests replace them.
struct LauncherHooks {
  std::function<std::string()> languageId; // the system locale's language identifier
  std::function<void(int)> exitProcess;    // ends the process at once with the status
  // On Linux, what the system holds: the two install entries then speak of the package and of
  // the serial port's access. Unset: they start the medium's Windows installers.
  std::function<LinuxSystem()> linuxSystem = nullptr;
};
// The system's own; relativeData leads from the launcher's bin/ to the installed data folder.
LauncherHooks SystemLauncherHooks(const std::string& relativeData = "../share/vexa");

class SetupWindow : public QWidget {
public:
  // Builds the window and runs ApplySettings; the caller shows it.
  SetupWindow(Dialogs& dialogs, LauncherShell& shell, LauncherHooks hooks = SystemLauncherHooks());

  void ApplySettings();
  void InstallApplicationClicked();
  void InstallDriverClicked();
  void ExitClicked();
  void MakerAddressClicked();

  int LanguageIndex() const { return languageIndex_; }

  // Each control's objectName is its designed name, given after it.
  QWidget* picturePanel = nullptr;                 // Panel1
  QLabel* picture = nullptr;                       // Image1, on the panel
  QPushButton* installApplicationButton = nullptr; // InstallOrvoBtn
  QPushButton* installDriverButton = nullptr;      // InstallUSBBtn
  QPushButton* exitButton = nullptr;               // ExitBtn
  QLabel* versionLine = nullptr;                   // Label1
  QLabel* makerAddress = nullptr;                  // Label2, hidden

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  bool ApplyIcon(const std::string& folder);
  bool ApplyStartupPicture(const std::string& folder);
  void ApplyLanguage();
  // Starts the installer at the current directory + name; a start failure shows a box naming it.
  void StartInstaller(const char* name);
  void ShowError(const std::string& text);
  void ShowInformation(const std::string& text);

  Dialogs& dialogs_;
  LauncherShell& shell_;
  LauncherHooks hooks_;
  LauncherSettings settings_;
  int languageIndex_ = 0;
};

} // namespace vexa::setup

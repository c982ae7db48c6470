/*
 * SetupWindow is the launcher window. The constructor builds and wires the controls, with
 * makerAddress acting as a link through the event filter, and then runs ApplySettings.
 * ApplySettings reads the folder's settings and stops at the first failure to load the icon or the
 * startup picture; otherwise it sets the title, version line and the captions of the system
 * language. The install buttons either start a Windows installer or, when a linuxSystem hook is
 * set, read the system again at each click and show a box or open the package.
 */
#include "launcher/SetupWindow.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "launcher/LauncherLayout.h"
#include "launcher/LauncherPictures.h"
#include "launcher/LauncherShell.h"
#include "dialogs/Dialogs.h"
#include "os/Environment.h"
#include "os/Locale.h"
#include "os/Paths.h"
#include "texts/TextCodec.h"

namespace vexa::setup {
namespace {

constexpr const char* kProgramTitle = "VexaSetup";
constexpr const char* kApplicationInstaller = "\\setup.exe";
// The command line ends with one blank, as the installation medium has always started it.
constexpr const char* kDriverInstaller = "\\Windows_2K_XP_S2K3_Vista\\CP210xVCPInstaller.exe ";

// folder + "\" + a file name read from an INI file.
std::string FileInFolder(const std::string& folder, const std::string& name) {
  // Prefixes the name read from the file with a backslash, the form the installer constants also
  // use.
  return AppendName(folder, NativePath("\\" + name));
}

// The file a command line names: the line without the blanks that end it.
std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Index 0 holds CompanyInfo.ini's English captions; its code page decodes the title and version
// too.
QString EnglishText(const std::string& bytes) { return DecodeText(bytes, CodePageOfLanguage(0)); }

void EndProcessAtOnce(int status) {
  // std::_Exit skips stream flushing, hence the fflush before it.
  std::fflush(nullptr);
  std::_Exit(status); // no window is closed and nothing is torn down first
}

} // namespace

LauncherHooks SystemLauncherHooks(const std::string& relativeData) {
  // On Windows linuxSystem is left unset, so both install buttons start installers.
  LauncherHooks hooks{&SystemLanguageId, &EndProcessAtOnce};
#ifndef _WIN32
  // Each call of the hook builds fresh places and reads the system again.
  hooks.linuxSystem = [relativeData] { return ReadLinuxSystem(SystemPlaces(relativeData)); };
#else
  (void)relativeData;
#endif
  return hooks;
}

SetupWindow::SetupWindow(Dialogs& dialogs, LauncherShell& shell, LauncherHooks hooks)
    : dialogs_(dialogs), shell_(shell), hooks_(std::move(hooks)) {
  // ApplySettings writes to the controls, so BuildControls must run first.
  BuildControls();
  ApplySettings();
}

void SetupWindow::BuildControls() {
  const LauncherControls controls = BuildLauncherControls(*this);
  picturePanel = controls.picturePanel;
  picture = controls.picture;
  installApplicationButton = controls.installApplicationButton;
  installDriverButton = controls.installDriverButton;
  exitButton = controls.exitButton;
  versionLine = controls.versionLine;
  makerAddress = controls.makerAddress;
  connect(installApplicationButton, &QPushButton::clicked, this,
          [this] { InstallApplicationClicked(); });
  connect(installDriverButton, &QPushButton::clicked, this, [this] { InstallDriverClicked(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { ExitClicked(); });
  // A QLabel emits no clicked signal; eventFilter turns its mouse release into
  // MakerAddressClicked.
  makerAddress->installEventFilter(this);
}

void SetupWindow::ApplySettings() {
  const std::string folder = CurrentDirectory();
  settings_ = ReadLauncherSettings(folder, dialogs_);
  // On a load failure the error box is the last step, and the title, version and captions stay as
  // built.
  if (!ApplyIcon(folder)) return;
  if (!ApplyStartupPicture(folder)) return;
  setWindowTitle(EnglishText(settings_.title));
  SetVersionLine(*versionLine, QStringLiteral("Version ") + EnglishText(settings_.versionNumber));
  ApplyLanguage();
}

bool SetupWindow::ApplyIcon(const std::string& folder) {
  std::string error;
  const QImage icon = LoadPicture(FileInFolder(folder, settings_.iconFile), &error);
  if (icon.isNull()) {
    ShowError(error);
    return false;
  }
  setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  return true;
}

bool SetupWindow::ApplyStartupPicture(const std::string& folder) {
  std::string error;
  const QImage startupPicture = LoadPicture(FileInFolder(folder, settings_.startupBmp), &error);
  if (startupPicture.isNull()) {
    ShowError(error);
    return false;
  }
  // The label takes the picture's size before the picture is drawn at the top left of its current
  // pixmap.
  picture->resize(startupPicture.size());
  picture->setPixmap(
      QPixmap::fromImage(DrawAtTopLeft(picture->pixmap().toImage(), startupPicture)));
  return true;
}

void SetupWindow::ApplyLanguage() {
  // The same index chooses the caption set and the code page its bytes are decoded with.
  languageIndex_ = LanguageOfLocaleId(hooks_.languageId());
  const ButtonCaptions& captions = settings_.captions[languageIndex_];
  const int codePage = CodePageOfLanguage(languageIndex_);
  installApplicationButton->setText(DecodeText(captions.install, codePage));
  installDriverButton->setText(DecodeText(captions.usb, codePage));
  exitButton->setText(DecodeText(captions.exit, codePage));
}

void SetupWindow::ShowError(const std::string& text) {
  // Titled with the program name, unlike the box for a missing settings file.
  dialogs_.MessageBox({kProgramTitle, text, BoxIcon::Error, BoxButtons::Ok, false});
}

void SetupWindow::ShowInformation(const std::string& text) {
  dialogs_.MessageBox({kProgramTitle, text, BoxIcon::Information, BoxButtons::Ok, false});
}

void SetupWindow::StartInstaller(const char* name) {
  const std::string commandLine = AppendName(CurrentDirectory(), NativePath(name));
  // The box drops the driver command line's trailing blank so that it names just the file.
  if (!shell_.StartProgram(commandLine))
    ShowError("Cannot start \"" + WithoutTrailingBlanks(commandLine) + "\".");
}

// On Linux: the package opened with the desktop's package installer, or a box saying how vexa
// is installed, or that it is.
void SetupWindow::InstallApplicationClicked() {
  // Without the hook the Windows application installer is started instead.
  if (!hooks_.linuxSystem) return StartInstaller(kApplicationInstaller);
  const ApplicationEntry entry = ApplicationEntryOf(hooks_.linuxSystem());
  // An empty openPackage means the entry holds a text to show instead.
  if (!entry.openPackage.empty()) shell_.OpenDocument(entry.openPackage);
  else ShowInformation(entry.text);
}

// On Linux: a box about access to the microscope's serial port.
void SetupWindow::InstallDriverClicked() {
  if (!hooks_.linuxSystem) return StartInstaller(kDriverInstaller);
  ShowInformation(SerialAccessText(hooks_.linuxSystem()));
}

// With the system hook the process ends at once with status 0.
void SetupWindow::ExitClicked() { hooks_.exitProcess(0); }

void SetupWindow::MakerAddressClicked() { shell_.OpenDocument(makerAddress->text().toStdString()); }

bool SetupWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == makerAddress && event->type() == QEvent::MouseButtonRelease) {
    MakerAddressClicked();
    // The release is consumed and goes no further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace vexa::setup

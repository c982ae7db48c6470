/*
 * TForm1 is the launcher window. Its constructor wires the three buttons and Label2 to their
 * handlers, then runs FormCreate. FormCreate reads LauncherSettings from the current directory and
 * sets the icon and startup picture, and only after both succeed the title, version line and
 * language captions. Without a linuxSystem hook the install buttons start the Windows installers
 * from the current directory. With it, each click reads the system afresh and then either shows a
 * box or opens a package.
 */
#include "launcher/Main.h"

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
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"

namespace vexa::setup {
namespace {

constexpr const char* kProgramTitle = "VexaSetup";
constexpr const char* kApplicationInstaller = "\\setup.exe";
// The command line ends with one blank, as the installation medium has always started it.
constexpr const char* kDriverInstaller = "\\Windows_2K_XP_S2K3_Vista\\CP210xVCPInstaller.exe ";

// folder + "\" + a file name read from an INI file.
std::string FileInFolder(const std::string& folder, const std::string& name) {
  // The stored name gets a leading backslash before NativePath, the same form as the installer
  // constants.
  return AppendName(folder, NativePath("\\" + name));
}

// The file a command line names: the line without the blanks that end it.
std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Texts outside the captions are decoded with the code page of index 0, where CompanyInfo.ini's
// English captions are kept.
QString EnglishText(const std::string& bytes) { return DecodeText(bytes, CodePageOfLanguage(0)); }

void EndProcessAtOnce(int status) {
  // Flushes every C output stream first, since _Exit does not.
  std::fflush(nullptr);
  std::_Exit(status); // no window is closed and nothing is torn down first
}

} // namespace

LauncherHooks SystemLauncherHooks(const std::string& relativeData) {
  // linuxSystem stays unset on Windows, which keeps both install clicks on the installer path.
  LauncherHooks hooks{&SystemLanguageId, &EndProcessAtOnce};
#ifndef _WIN32
  // relativeData is captured by value, and the system is read again at each call.
  hooks.linuxSystem = [relativeData] { return ReadLinuxSystem(SystemPlaces(relativeData)); };
#else
  (void)relativeData;
#endif
  return hooks;
}

TForm1::TForm1(Dialogs& dialogs, LauncherShell& shell, LauncherHooks hooks)
    : dialogs_(dialogs), shell_(shell), hooks_(std::move(hooks)) {
  // The controls must exist before FormCreate, which writes to the picture, the version label and
  // the buttons.
  BuildControls();
  FormCreate();
}

void TForm1::BuildControls() {
  const LauncherControls controls = BuildLauncherControls(*this);
  Panel1 = controls.panel1;
  Image1 = controls.image1;
  InstallOrvoBtn = controls.installOrvoBtn;
  InstallUSBBtn = controls.installUSBBtn;
  ExitBtn = controls.exitBtn;
  Label1 = controls.label1;
  Label2 = controls.label2;
  connect(InstallOrvoBtn, &QPushButton::clicked, this, [this] { InstallOrvoBtnClick(); });
  connect(InstallUSBBtn, &QPushButton::clicked, this, [this] { InstallUSBBtnClick(); });
  connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
  // A QLabel has no clicked signal, so the filter turns its mouse release into Label2Click.
  Label2->installEventFilter(this);
}

void TForm1::FormCreate() {
  const std::string folder = CurrentDirectory();
  settings_ = ReadLauncherSettings(folder, dialogs_);
  // A missing icon or picture shows its error and stops here, so the title, version line and
  // captions keep their built values.
  if (!ApplyIcon(folder)) return;
  if (!ApplyStartupPicture(folder)) return;
  setWindowTitle(EnglishText(settings_.title));
  SetVersionLine(*Label1, QStringLiteral("Version ") + EnglishText(settings_.versionNumber));
  ApplyLanguage();
}

bool TForm1::ApplyIcon(const std::string& folder) {
  std::string error;
  const QImage icon = LoadPicture(FileInFolder(folder, settings_.iconFile), &error);
  if (icon.isNull()) {
    ShowError(error);
    return false;
  }
  setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  return true;
}

bool TForm1::ApplyStartupPicture(const std::string& folder) {
  std::string error;
  const QImage picture = LoadPicture(FileInFolder(folder, settings_.startupBmp), &error);
  if (picture.isNull()) {
    ShowError(error);
    return false;
  }
  Image1->resize(picture.size());
  Image1->setPixmap(QPixmap::fromImage(DrawAtTopLeft(Image1->pixmap().toImage(), picture)));
  return true;
}

void TForm1::ApplyLanguage() {
  // The locale id gives one index, used both into settings_.captions and for the code page that
  // decodes those caption bytes.
  languageIndex_ = LanguageOfLocaleId(hooks_.languageId());
  const ButtonCaptions& captions = settings_.captions[languageIndex_];
  const int codePage = CodePageOfLanguage(languageIndex_);
  InstallOrvoBtn->setText(DecodeText(captions.install, codePage));
  InstallUSBBtn->setText(DecodeText(captions.usb, codePage));
  ExitBtn->setText(DecodeText(captions.exit, codePage));
}

void TForm1::ShowError(const std::string& text) {
  // These boxes carry the program name as title, unlike the settings error box.
  dialogs_.MessageBox({kProgramTitle, text, BoxIcon::Error, BoxButtons::Ok, false});
}

void TForm1::ShowInformation(const std::string& text) {
  dialogs_.MessageBox({kProgramTitle, text, BoxIcon::Information, BoxButtons::Ok, false});
}

void TForm1::StartInstaller(const char* name) {
  const std::string commandLine = AppendName(CurrentDirectory(), NativePath(name));
  // The error names the file without the driver command line's trailing blank.
  if (!shell_.StartProgram(commandLine))
    ShowError("Cannot start \"" + WithoutTrailingBlanks(commandLine) + "\".");
}

// On Linux: the package opened with the desktop's package installer, or a box saying how vexa
// is installed, or that it is.
void TForm1::InstallOrvoBtnClick() {
  // No hook means the Windows path: setup.exe in the current directory.
  if (!hooks_.linuxSystem) return StartInstaller(kApplicationInstaller);
  const ApplicationEntry entry = ApplicationEntryOf(hooks_.linuxSystem());
  if (!entry.openPackage.empty()) shell_.OpenDocument(entry.openPackage);
  else ShowInformation(entry.text);
}

// On Linux: a box about access to the microscope's serial port.
void TForm1::InstallUSBBtnClick() {
  if (!hooks_.linuxSystem) return StartInstaller(kDriverInstaller);
  ShowInformation(SerialAccessText(hooks_.linuxSystem()));
}

// Through the system hook the process ends without closing the window.
void TForm1::ExitBtnClick() { hooks_.exitProcess(0); }

void TForm1::Label2Click() { shell_.OpenDocument(Label2->text().toStdString()); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
    Label2Click();
    // Returning true consumes the release, so the label handles it no further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace vexa::setup

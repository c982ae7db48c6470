#pragma once
// Shared pieces of the launcher tests: a working folder with the launcher's files, a recording
// desktop shell and a window built in that folder.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "launcher/LauncherShell.h"
#include "launcher/SetupWindow.h"
#include "dialogs/Dialogs.h"
#include "texts/TextCodec.h"
#include "tests/support/TempFolder.h"

namespace vexa::test {
using namespace vexa::setup;

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "launcher_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Changes the process's current directory for the scope.
class ScopedCurrentDirectory {
public:
  explicit ScopedCurrentDirectory(const std::string& folder)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentDirectory() { std::filesystem::current_path(old_); }

private:
  std::filesystem::path old_;
};

// Records what it is asked to start and open; the command lines in refused fail to start.
class RecordingShell : public LauncherShell {
public:
  bool StartProgram(const std::string& commandLine) override {
    started.push_back(commandLine);
    return refused.count(commandLine) == 0;
  }
  void OpenDocument(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> started;
  std::vector<std::string> opened;
  std::set<std::string> refused;
};

// The three captions each language file of the fixture carries, as they must appear.
struct FixtureCaptions {
  const char* file;
  const char* suffix;
  int language;
  QString install, usb, exit;
};

inline const std::array<FixtureCaptions, 6>& Captions() {
  static const std::array<FixtureCaptions, 6> captions{{
      {"CompanyInfo.ini", "Eng", 0, "Install App Eng", "USB Eng", "Quit Eng"},
      {"System_TC.ini", "TC", 1, QString::fromUtf8("安裝應用程式"),
       QString::fromUtf8("安裝驅動程式"), QString::fromUtf8("離開")},
      {"System_JPN.ini", "JPN", 2, QString::fromUtf8("アプリのインストール"),
       QString::fromUtf8("ドライバのインストール"), QString::fromUtf8("終了")},
      {"System_SC.ini", "SC", 3, QString::fromUtf8("安装应用程序"),
       QString::fromUtf8("安装驱动程序"), QString::fromUtf8("退出")},
      {"System_TR.ini", "TR", 4, QString::fromUtf8("Uygulamayı yükle"),
       QString::fromUtf8("Sürücüyü yükle"), QString::fromUtf8("Çıkış")},
      {"System_RUS.ini", "RUS", 5, QString::fromUtf8("Установить программу"),
       QString::fromUtf8("Установить драйвер"), QString::fromUtf8("Выход")},
  }};
  return captions;
}

inline const QColor kStartupColour{0xc0, 0x20, 0x30};
constexpr int kStartupWidth = 200;
constexpr int kStartupHeight = 100;

inline void WriteBitmap(const TempFolder& folder, const std::string& name, int width, int height,
                        const QColor& colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  image.save(QString::fromStdString(folder / name), "BMP");
}

// The "Information" section of one file of the fixture, in its language's code page.
inline std::string InformationSection(const FixtureCaptions& captions, const std::string& extra) {
  const int codePage = CodePageOfLanguage(captions.language);
  const std::string suffix = captions.suffix;
  return "[Information]\r\n" + extra + "AP_Install_" + suffix + "=" +
         EncodeText(captions.install, codePage) + "\r\nUSB_Install_" + suffix + "=" +
         EncodeText(captions.usb, codePage) + "\r\nExit_Install_" + suffix + "=" +
         EncodeText(captions.exit, codePage) + "\r\n";
}

inline const char* kCompanyKeys =
    "Title=Fixture Title\r\nVersionNumber=9.7\r\nIcon_File=icon.bmp\r\n"
    "Startup_BMP=pictures\\start.bmp\r\n";

// Writes CompanyInfo.ini, the five language files and the two bitmaps, leaving out the files
// named in omit.
inline void WriteLauncherFolder(const TempFolder& folder, const std::set<std::string>& omit = {},
                                const std::string& companyKeys = kCompanyKeys) {
  for (const FixtureCaptions& captions : Captions()) {
    if (omit.count(captions.file)) continue;
    const bool company = captions.language == 0;
    folder.WriteFile(captions.file, InformationSection(captions, company ? companyKeys : ""));
  }
  std::filesystem::create_directory(folder / "pictures");
  if (!omit.count("icon.bmp")) WriteBitmap(folder, "icon.bmp", 32, 32, QColor(0, 0, 255));
  if (!omit.count("start.bmp"))
    WriteBitmap(folder, "pictures/start.bmp", kStartupWidth, kStartupHeight, kStartupColour);
}

// A window built in folder with scripted boxes, a recording shell and a given locale.
struct LauncherUnderTest {
  LauncherUnderTest(const std::string& folder, const std::string& languageId = "0409") {
    EnsureApplication();
    ScopedCurrentDirectory inFolder(folder);
    LauncherHooks hooks{[languageId] { return languageId; },
                        [this](int status) { exits.push_back(status); }};
    form = std::make_unique<SetupWindow>(dialogs, shell, hooks);
  }
  ScriptedDialogs dialogs;
  RecordingShell shell;
  std::vector<int> exits;
  std::unique_ptr<SetupWindow> form;
};

inline std::vector<QString> ButtonTexts(const SetupWindow& form) {
  return {form.installApplicationButton->text(), form.installDriverButton->text(),
          form.exitButton->text()};
}

} // namespace vexa::test

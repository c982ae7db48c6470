// An installed vexa over an upgrade, in a scratch prefix: it reads the delivered files where they
// are installed, so an upgrade's new version and mended texts are seen at the next start, while
// the user's language choice stays in ~/.config/vexa/vexa.ini. The choice stored in a copy that
// an older vexa made in ~/.local/share/vexa is taken over once. The program is started through
// the same steps as the program entry.
#include <QCheckBox>
#include <QLabel>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/UserSettings.h"
#include "os/Environment.h"
#include "os/IniFile.h"
#include "texts/TextCodec.h"
#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

namespace fs = std::filesystem;
using namespace vexa;
using namespace vexa::test;

namespace {

class InstalledUpgrade : public testing::Test {
protected:
  InstalledUpgrade() {
    EnsureQtApplication();
    for (const char* folder : {"prefix/share/vexa", "elsewhere", "home/.local/share/vexa"})
      fs::create_directories(root_ / folder);
    for (const auto& entry : fs::directory_iterator(AssetsFolder()))
      if (entry.is_regular_file() && entry.path().filename().string().rfind("Glyph_", 0) != 0)
        fs::copy_file(entry.path(), data_ / entry.path().filename().string());
  }
  ~InstalledUpgrade() override {
    program_ = Program{};
    if (chdir(previousFolder_.c_str()) != 0) std::perror("chdir");
  }

  // Sets a key of a delivered file, as a package of another version would deliver it.
  void Deliver(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) {
    ASSERT_TRUE(IniFile(data_ / file).WriteString(section, key, value));
  }

  // The program entry's steps: the start folder chosen from elsewhere/ (the installed data
  // folder, found from this test program's folder as from bin/), the user's settings, the window.
  void Start() {
    program_ = Program{};
    ASSERT_EQ(chdir((root_ / "elsewhere").c_str()), 0);
    const std::string relativeData = fs::relative(data_, ExecutableFolder()).string();
    const StartFolder start = EnterStartFolder("vexa", "System.ini", relativeData);
    ASSERT_EQ(start.kind, StartFolderKind::InstalledData);
    program_ = CreateProgram(
        dialogs_, [] {}, PrepareUserSettings(start));
    ASSERT_TRUE(program_.Started());
  }

  MainWindow& Window() { return *program_.window; }
  std::string Version() { return program_.aboutBox->versionLine->text().toStdString(); }

  TempFolder root_;
  const fs::path data_ = fs::path(root_.Path()) / "prefix/share/vexa";
  const std::string settings_ = root_ / "home/.config/vexa/vexa.ini";
  ScopedEnv home_{"HOME", (root_ / "home").c_str()};
  ScopedEnv noProfile_{"USERPROFILE", nullptr}, noConfig_{"XDG_CONFIG_HOME", nullptr},
      noData_{"XDG_DATA_HOME", nullptr}, noCache_{"XDG_CACHE_HOME", nullptr};
  ScopedEnv lang_{"LANG", "en_US.UTF-8"}, all_{"LC_ALL", nullptr},
      messages_{"LC_MESSAGES", nullptr};
  std::string previousFolder_ = CurrentDirectory();
  ScriptedDialogs dialogs_;
  Program program_;
};

TEST_F(InstalledUpgrade, TheNewFilesAreSeenAndTheLanguageChoiceIsKept) {
  // Before: version 3.04 delivered, and the copy an older vexa made, with Turkish chosen.
  Deliver("System.ini", "Image_Envirnment", "Version_Info", "3.04");
  fs::copy_file(data_ / "System.ini", root_ / "home/.local/share/vexa/System.ini");
  ASSERT_TRUE(IniFile(root_ / "home/.local/share/vexa/System.ini")
                  .WriteString("Image_Envirnment", "LanguageMode", "4"));
  const std::string oldCopy = root_.ReadFile("home/.local/share/vexa/System.ini");
  const std::string delivered = root_.ReadFile("prefix/share/vexa/System.ini");

  Start();
  EXPECT_EQ(Window().State().config.language.Get(), Turkish); // taken over from the old copy
  EXPECT_EQ(Version(), "Version  3.04");
  Action(Window(), "Russian1").trigger();
  EXPECT_EQ(IniFile(settings_).ReadString("Image_Envirnment", "LanguageMode"), "5");
  EXPECT_EQ(root_.ReadFile("prefix/share/vexa/System.ini"), delivered);
  EXPECT_EQ(root_.ReadFile("home/.local/share/vexa/System.ini"), oldCopy);

  // The upgrade: a new version and a mended Russian text.
  const QString mended = QString::fromUtf8("Линейка, исправлено");
  Deliver("System.ini", "Image_Envirnment", "Version_Info", "3.06");
  Deliver("System_RUS.ini", "Russian", "RUS_Message20",
          EncodeText(mended, CodePageOfLanguage(Russian)));

  Start();
  EXPECT_EQ(Window().State().config.language.Get(), Russian);
  EXPECT_EQ(Widget<QCheckBox>(Window(), "CheckBox1").text(), mended);
  EXPECT_EQ(Version(), "Version  3.06");
  EXPECT_TRUE(dialogs_.Boxes().empty());
  // Nothing was copied out of the installed folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "home/.local/share/vexa"),
                          fs::directory_iterator{}),
            1);
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

TEST_F(InstalledUpgrade, WithoutAChoiceTheLocaleDecidesAndNoSettingsFileIsMade) {
  ScopedEnv japanese("LANG", "ja_JP.UTF-8");
  fs::remove_all(root_ / "home/.local");
  Start();
  EXPECT_EQ(Window().State().config.language.Get(), Japanese);
  EXPECT_FALSE(fs::exists(root_ / "home/.config"));
  EXPECT_FALSE(fs::exists(root_ / "home/.local"));
}

} // namespace

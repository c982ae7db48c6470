// Start-up of the real window in temporary folders: the boxes and standard error lines each
// missing or damaged file gives, the ending without a window and its exit status, the cache folder, the
// language choice.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "texts/TextCodec.h"
#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

namespace fs = std::filesystem;
using namespace vexa;
using namespace vexa::test;

namespace {

bool IsLoadFailure(const BoxRequest& box) {
  return box.caption == "Error Message" && box.text == "Load system parameter fail" &&
         box.icon == BoxIcon::None && box.buttons == BoxButtons::Ok;
}

// The lines of standard error that the start-up writes.
std::vector<std::string> StartAndCaptureStderr(VexaHarness& vexa) {
  testing::internal::CaptureStderr();
  vexa.Start();
  std::istringstream captured(testing::internal::GetCapturedStderr());
  std::vector<std::string> lines;
  for (std::string line; std::getline(captured, line);) lines.push_back(line);
  return lines;
}

// The lines that name the file of the working folder by its full path.
std::vector<std::string> LinesNaming(const std::vector<std::string>& lines, VexaHarness& vexa,
                                     const std::string& file) {
  const std::string path = (fs::canonical(vexa.work.Path()) / file).string();
  std::vector<std::string> naming;
  for (const std::string& line : lines)
    if (line.find(path) != std::string::npos) naming.push_back(line);
  return naming;
}

const char* const kLanguageFiles[] = {"System_TC.ini", "System_JPN.ini", "System_SC.ini",
                                      "System_TR.ini", "System_RUS.ini"};

enum class Damage { CutShort, BinaryJunk, SectionRenamed };

// Damages a delivered file of the working folder as a broken copy or disk would.
void DamageFile(VexaHarness& vexa, const std::string& file, Damage damage) {
  const std::string original = vexa.work.ReadFile(file);
  std::string damaged;
  switch (damage) {
    case Damage::CutShort: // in the middle of the fourth message's line
      damaged = original.substr(0, original.find("Message4=") + 9);
      break;
    case Damage::BinaryJunk:
      for (uint32_t x = 12345; damaged.size() < 4096;) {
        x = x * 1103515245u + 12345u;
        damaged.push_back(static_cast<char>(x >> 24));
      }
      break;
    case Damage::SectionRenamed: // the texts' section, named as no language's
      damaged = original;
      for (int mode = English; mode <= Russian; ++mode) {
        const LanguageFile& texts = LanguageFileOf(mode);
        if (file != texts.fileName + 1) continue;
        const std::string section = std::string("[") + texts.section + "]";
        damaged.replace(damaged.find(section), section.size(), "[Other]");
      }
      break;
  }
  vexa.work.WriteFile(file, damaged);
}

// The Language menu's items in language order.
const char* const kLanguageItems[] = {"EnglishMenu",       "ChineseMenu", "JapanMenu",
                                      "SimpleChineseMenu", "Turkish1",    "Russian1"};

// Every menu of the bar, check box, hint and box text of the current language is there.
void ExpectEverythingLabelled(MainWindow& window) {
  for (const char* name : {"F1", "Language1", "Help1"}) {
    EXPECT_FALSE(Menu(window, name).title().isEmpty()) << name;
    EXPECT_TRUE(Menu(window, name).menuAction()->isVisible()) << name;
  }
  for (const char* name : {"Exit1", "About1"})
    EXPECT_FALSE(Action(window, name).text().isEmpty()) << name;
  EXPECT_EQ(Menu(window, "Language1").actions().size(), 6);
  for (const char* name : {"CheckBox1", "CheckBox2"})
    EXPECT_FALSE(Widget<QCheckBox>(window, name).text().isEmpty()) << name;
  for (const char* name :
       {"ConnectBtn", "UploadBtn", "DownloadBtn", "SaveBtn", "SaveAllBtn", "DelBtn", "DelAllBtn"})
    EXPECT_FALSE(Button(window, name).toolTip().isEmpty()) << name;
  for (int number = message::DownloadFinished; number <= message::SaveSnapshotQuestion; ++number)
    EXPECT_FALSE(window.MessageText(number).empty()) << "message " << number;
}

} // namespace

TEST(Startup, WithoutSystemIniShowsOneBoxAndEndsWithoutWindowPortOrCacheFolder) {
  VexaHarness vexa(false);
  const std::vector<std::string> errors = StartAndCaptureStderr(vexa);
  const auto boxes = vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(IsLoadFailure(boxes[0]));
  EXPECT_EQ(LinesNaming(errors, vexa, "System.ini"),
            std::vector<std::string>{"vexa: cannot load " +
                                     (fs::canonical(vexa.work.Path()) / "System.ini").string() +
                                     ": missing or unreadable"});
  EXPECT_TRUE(vexa.Window().StartupFailed());
  EXPECT_FALSE(vexa.Prog().Started());
  EXPECT_NE(vexa.Prog().ExitStatus(), 0);
  EXPECT_FALSE(vexa.Window().isVisible());
  EXPECT_FALSE(vexa.Window().Session().PortOpen());
  EXPECT_FALSE(fs::exists(vexa.profile / "temp_pic"));
  EXPECT_TRUE(fs::is_empty(vexa.work.Path()));
}

TEST(Startup, EachMissingLanguageFileGivesItsOwnBoxAndErrorLineAndTheProgramRuns) {
  for (const char* file : kLanguageFiles) {
    SCOPED_TRACE(file);
    VexaHarness vexa;
    fs::remove(vexa.work / file);
    const std::vector<std::string> errors = StartAndCaptureStderr(vexa);
    const auto boxes = vexa.dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsLoadFailure(boxes[0]));
    for (const char* other : kLanguageFiles)
      EXPECT_EQ(LinesNaming(errors, vexa, other).size(), other == file ? 1u : 0u) << other;
    EXPECT_TRUE(vexa.Prog().Started());
    EXPECT_EQ(vexa.Prog().ExitStatus(), 0);
  }
}

TEST(Startup, AllLanguageFilesMissingGivesFiveBoxes) {
  VexaHarness vexa;
  for (const char* file : kLanguageFiles) fs::remove(vexa.work / file);
  vexa.Start();
  EXPECT_EQ(vexa.dialogs.Boxes().size(), 5u);
  EXPECT_TRUE(vexa.Prog().Started());
}

TEST(Startup, CompleteFolderShowsNoBoxDisconnectedButtonsAndMakesTheCacheFolder) {
  ScopedEnv locale("LANG", "en_US.UTF-8");
  VexaHarness vexa;
  const std::vector<std::string> errors = StartAndCaptureStderr(vexa);
  EXPECT_TRUE(vexa.dialogs.Boxes().empty());
  EXPECT_TRUE(LinesNaming(errors, vexa, "").empty());
  EXPECT_EQ(vexa.Prog().ExitStatus(), 0);
  MainWindow& window = vexa.Window();
  EXPECT_EQ(window.windowTitle().toStdString(), "Vadurir Ivovazevuv");
  EXPECT_TRUE(Button(window, "ConnectBtn").isEnabled());
  EXPECT_TRUE(Button(window, "ExitBtn").isEnabled());
  for (const char* name :
       {"DownloadBtn", "UploadBtn", "SaveBtn", "SaveAllBtn", "DelBtn", "DelAllBtn", "CameraBtn",
        "SnapShotBtn", "UpBtn", "LeftBtn", "CentralBtn", "RightBtn", "DownBtn", "ZoomOutBtn",
        "LockBtn", "ZoomInBtn"})
    EXPECT_FALSE(Button(window, name).isEnabled()) << name;
  EXPECT_TRUE(fs::is_directory(vexa.profile / "temp_pic"));
  EXPECT_EQ(window.State().config.cacheFolder, vexa.profile.Path() + "/temp_pic/");
  EXPECT_EQ(Widget<QCheckBox>(window, "CheckBox2").text().toStdString(),
            window.State().config.messages.Text(English, message::MagnificationCheck));
  // The cache filler runs; the frame timer waits for a live view. No timer of the window speaks
  // to the device: the session keeps its live view itself.
  EXPECT_TRUE(Timer(window, "Timer2").isActive());
  EXPECT_FALSE(Timer(window, "Timer1").isActive());
  EXPECT_EQ(window.findChildren<QTimer*>(QString("Timer3")).size(), 0);
}

TEST(Startup, CacheFolderThatCannotBeMadeShowsCannotCreate) {
  VexaHarness vexa;
  const std::string missingParent = vexa.profile / "absent";
  ScopedEnv profile("USERPROFILE", missingParent.c_str());
  vexa.Start();
  const auto boxes = vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot create" + missingParent + "/temp_pic/.");
  EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
  EXPECT_EQ(boxes[0].caption, "vexa");
  EXPECT_TRUE(vexa.Prog().Started());
}

// An empty or too long USERPROFILE names no profile folder: the cache goes into the program's
// own cache folder, never into a temp_pic at the root of the file system.
TEST(Startup, AnEmptyOrTooLongUserProfileKeepsTheCacheInTheProgramsOwnFolder) {
  for (const std::string& value : {std::string(), "/" + std::string(300, 'p')}) {
    VexaHarness vexa;
    const std::string cache = vexa.profile / "own-cache";
    ScopedEnv profile("USERPROFILE", value.c_str()), ownCache("XDG_CACHE_HOME", cache.c_str());
    vexa.Start();
    EXPECT_TRUE(vexa.dialogs.Boxes().empty()) << value.size();
    EXPECT_EQ(vexa.Window().State().config.cacheFolder, cache + "/vexa/temp_pic/");
    EXPECT_TRUE(fs::is_directory(cache + "/vexa/temp_pic")) << value.size();
  }
}

TEST(Startup, LanguageFollowsTheLocaleUnlessAChoiceIsStored) {
  struct Case {
    const char* lang;
    const char* stored; // LanguageMode line of System.ini, or nullptr
    int expected;
  };
  const Case cases[] = {
      {"zh_TW.UTF-8", nullptr, TraditionalChinese},
      {"zh_HK.UTF-8", nullptr, English},
      {"ja_JP.UTF-8", nullptr, Japanese},
      {"zh_CN.UTF-8", nullptr, SimplifiedChinese},
      {"zh_SG.UTF-8", nullptr, English},
      {"tr_TR.UTF-8", nullptr, Turkish},
      {"ru_RU.UTF-8", nullptr, Russian},
      {"de_DE.UTF-8", nullptr, English},
      {"en_GB.UTF-8", nullptr, English},
      {"ja_JP.UTF-8", "5", Russian},
      {"ru_RU.UTF-8", "0", English},
      {"ja_JP.UTF-8", "7", Japanese},
      {"ja_JP.UTF-8", "two", Japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " stored " + (c.stored ? c.stored : "-"));
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", c.lang);
    VexaHarness vexa;
    if (c.stored) {
      const std::string ini = vexa.work.ReadFile("System.ini");
      const auto at = ini.find("[Image_Envirnment]") + std::string("[Image_Envirnment]").size();
      vexa.work.WriteFile("System.ini",
                          ini.substr(0, at) + "\r\nLanguageMode=" + c.stored + ini.substr(at));
    }
    vexa.Start();
    MainWindow& window = vexa.Window();
    EXPECT_EQ(window.State().config.language.Get(), c.expected);
    EXPECT_EQ(Widget<QCheckBox>(window, "CheckBox1").text(),
              window.State().config.messages.DisplayText(c.expected, message::RulerCheck));
  }
}

// A damaged System.ini or language file (cut short, binary junk, its section renamed) keeps the
// menu bar, the check boxes, the hints and the boxes labelled in every language: texts a
// language file lacks are the English ones, texts System.ini lacks the built-in English ones.
// Each damaged file is named in one line on standard error, and all of them in one box.
TEST(Startup, DamagedFilesKeepEveryTextAndAreNamedOnStandardErrorAndInOneBox) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Damage>> damaged;
    int language; // a damaged language, whose check box then reads "Show Ruler"
  };
  const Case cases[] = {
      {"System.ini cut short", {{"System.ini", Damage::CutShort}}, English},
      {"System.ini binary junk", {{"System.ini", Damage::BinaryJunk}}, English},
      {"System_RUS.ini without its section", {{"System_RUS.ini", Damage::SectionRenamed}}, Russian},
      {"System_JPN.ini junk, System_TR.ini cut short",
       {{"System_JPN.ini", Damage::BinaryJunk}, {"System_TR.ini", Damage::CutShort}},
       Japanese},
      {"System.ini and System_TC.ini junk",
       {{"System.ini", Damage::BinaryJunk}, {"System_TC.ini", Damage::BinaryJunk}},
       TraditionalChinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    VexaHarness vexa;
    for (const auto& [file, damage] : c.damaged) DamageFile(vexa, file, damage);
    const std::vector<std::string> errors = StartAndCaptureStderr(vexa);
    ASSERT_TRUE(vexa.Prog().Started());

    const auto boxes = vexa.dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "vexa");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Warning);
    for (const char* file : {"System.ini", "System_TC.ini", "System_JPN.ini", "System_SC.ini",
                             "System_TR.ini", "System_RUS.ini"}) {
      bool isDamaged = false;
      for (const auto& damaged : c.damaged) isDamaged = isDamaged || damaged.first == file;
      const std::string path = (fs::canonical(vexa.work.Path()) / file).string();
      EXPECT_EQ(boxes[0].text.find(path + ":") != std::string::npos, isDamaged) << file;
      const std::vector<std::string> lines = LinesNaming(errors, vexa, file);
      ASSERT_EQ(lines.size(), isDamaged ? 1u : 0u) << file;
      for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("vexa: " + path + " is damaged: it lacks the text", 0), 0u) << line;
    }

    MainWindow& window = vexa.Window();
    for (int mode = English; mode <= Russian; ++mode) {
      SCOPED_TRACE(kLanguageItems[mode]);
      Action(window, kLanguageItems[mode]).trigger();
      ExpectEverythingLabelled(window);
      if (mode == c.language) {
        EXPECT_EQ(Widget<QCheckBox>(window, "CheckBox1").text().toStdString(), "Show Ruler");
        EXPECT_EQ(Menu(window, "F1").title().toStdString(), "&File");
      }
    }
  }
}

// What the numbered texts do not show is damage too: a System.ini cut short before its title or
// before its [Measure] section, or holding NUL characters in values, is named with what it
// lacks on standard error and in the box, and a text holding a NUL is shown in English.
TEST(Startup, ASystemIniCutBeforeItsTitleOrMeasureTextsOrWithNulsIsNamed) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> damage;
    std::string lacks;
  };
  auto cutBefore = [](const char* text) {
    return [text](const std::string& ini) { return ini.substr(0, ini.find(text)); };
  };
  auto nulIn = [](const std::string& ini) {
    std::string damaged = ini;
    for (const char* value : {"Eng_Message20=Show", "ToolsMenu=To"})
      damaged.insert(damaged.find(value) + std::string(value).size(), 1, '\0');
    return damaged;
  };
  const Case cases[] = {
      {"cut before Eng_Title", cutBefore("Eng_Title="), "Eng_Title and the [Measure] section"},
      {"cut before [Measure]", cutBefore("[Measure]"), "the [Measure] section"},
      {"NULs in two values", nulIn, "the text 20 and [Measure] ToolsMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    VexaHarness vexa;
    vexa.work.WriteFile("System.ini", c.damage(vexa.work.ReadFile("System.ini")));
    const std::vector<std::string> errors = StartAndCaptureStderr(vexa);
    ASSERT_TRUE(vexa.Prog().Started());
    const std::string path = (fs::canonical(vexa.work.Path()) / "System.ini").string();
    EXPECT_EQ(LinesNaming(errors, vexa, "System.ini"),
              std::vector<std::string>{"vexa: " + path + " is damaged: it lacks " + c.lacks +
                                       "; built-in English texts are shown in their place"});
    const auto boxes = vexa.dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(path + ": lacks " + c.lacks), std::string::npos) << boxes[0].text;
    MainWindow& window = vexa.Window();
    Action(window, "EnglishMenu").trigger();
    EXPECT_EQ(Widget<QCheckBox>(window, "CheckBox1").text().toStdString(), "Show Ruler");
    EXPECT_EQ(Menu(window, "ToolsMenu").title().toStdString(), "Tools");
  }
}

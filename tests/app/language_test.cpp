// The Language menu: texts on the window, the choice written back into System.ini and its two
// failures.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

namespace fs = std::filesystem;
using namespace vexa;
using namespace vexa::test;

TEST(LanguageMenu, EachChoiceAppliesItsTextsAndStoresItsNumber) {
  // LANG is held at an English locale for the length of this test, so the starting texts do not
  // follow the machine's own setting.
  ScopedEnv lang("LANG", "en_US.UTF-8");
  VexaHarness vexa;
  vexa.Start();
  MainWindow& window = vexa.Window();
  // These are the bytes before any choice; each later read must equal them once the single
  // LanguageMode line is cut out.
  const std::string original = vexa.work.ReadFile("System.ini");
  // Each entry differs from the one before it, so every trigger really switches the language.
  const std::pair<const char*, int> choices[] = {{"ChineseMenu", TraditionalChinese},
                                                 {"JapanMenu", Japanese},
                                                 {"SimpleChineseMenu", SimplifiedChinese},
                                                 {"Turkish1", Turkish},
                                                 {"Russian1", Russian},
                                                 {"EnglishMenu", English}};
  const auto& messages = window.State().config.messages;
  for (const auto& [item, mode] : choices) {
    SCOPED_TRACE(item);
    Action(window, item).trigger();
    EXPECT_EQ(window.State().config.language.Get(), mode);
    EXPECT_EQ(Menu(window, "F1").title(), messages.DisplayText(mode, message::FileMenu));
    EXPECT_EQ(Action(window, "About1").text(), messages.DisplayText(mode, message::AboutItem));
    EXPECT_EQ(Widget<QCheckBox>(window, "CheckBox2").text(),
              messages.DisplayText(mode, message::MagnificationCheck));
    EXPECT_EQ(Button(window, "DelAllBtn").toolTip(),
              messages.DisplayText(mode, message::DeleteAllHint));
    EXPECT_EQ(Button(window, "ConnectBtn").toolTip(),
              messages.DisplayText(mode, message::ConnectHint));
    // The Language menu keeps its fixed captions.
    EXPECT_EQ(Action(window, "JapanMenu").text(), QString::fromUtf8("日本語"));
    // Only the one key is added: every other byte of System.ini stays.
    const std::string now = vexa.work.ReadFile("System.ini");
    // The key is written with a CRLF ending; for Russian, number 5, the line reads
    // "LanguageMode=5\r\n".
    const std::string line = "LanguageMode=" + std::to_string(mode) + "\r\n";
    const auto at = now.find(line);
    ASSERT_NE(at, std::string::npos);
    // Cutting out exactly one line must restore the original, so each choice replaces the previous
    // key rather than adding a second one.
    EXPECT_EQ(now.substr(0, at) + now.substr(at + line.size()), original);
  }
  // No choice may raise any box while the file is writable.
  EXPECT_TRUE(vexa.dialogs.Boxes().empty());
}

TEST(LanguageMenu, ChoosingTheSameLanguageTwiceWritesItAgain) {
  VexaHarness vexa;
  vexa.Start();
  QAction& russian = Action(vexa.Window(), "Russian1");
  russian.trigger();
  const std::string once = vexa.work.ReadFile("System.ini");
  // The file is removed and written back with the same bytes, so the second trigger starts from a
  // freshly written file.
  fs::remove(vexa.work / "System.ini");
  vexa.work.WriteFile("System.ini", once);
  russian.trigger();
  // A repeated choice leaves identical bytes: the key is not duplicated.
  EXPECT_EQ(vexa.work.ReadFile("System.ini"), once);
  EXPECT_NE(once.find("LanguageMode=5"), std::string::npos);
}

// A missing language file lacks every text: the English ones stand in, so nothing is empty.
TEST(LanguageMenu, MissingLanguageFileGivesTheEnglishTextsAndAnotherCanBeChosen) {
  VexaHarness vexa;
  // The Turkish language file is removed before Start, so its texts are never loaded.
  fs::remove(vexa.work / "System_TR.ini");
  vexa.Start();
  MainWindow& window = vexa.Window();
  QCheckBox& ruler = Widget<QCheckBox>(window, "CheckBox1");
  Action(window, "Turkish1").trigger();
  const auto& messages = window.State().config.messages;
  EXPECT_EQ(ruler.text(), messages.DisplayText(English, message::RulerCheck));
  EXPECT_EQ(Button(window, "UploadBtn").toolTip(),
            messages.DisplayText(English, message::UploadHint));
  EXPECT_EQ(Menu(window, "Language1").title(),
            messages.DisplayText(English, message::LanguageMenu));
  EXPECT_FALSE(ruler.text().isEmpty());
  // The item keeps its fixed caption even though its language file is gone.
  EXPECT_EQ(Action(window, "Turkish1").text(), "Turkish");
  Action(window, "Russian1").trigger();
  EXPECT_EQ(ruler.text(), messages.DisplayText(Russian, message::RulerCheck));
  EXPECT_NE(ruler.text(), messages.DisplayText(English, message::RulerCheck));
}

TEST(LanguageMenu, SystemIniGoneShowsTheLoadBoxAndEndsThroughWindowClose) {
  VexaHarness vexa;
  vexa.Start();
  MainWindow& window = vexa.Window();
  // The window is shown first so that isVisible at the end proves it was closed.
  window.show();
  fs::remove(vexa.work / "System.ini");
  // stderr is captured around the trigger to check the line that the load failure prints.
  testing::internal::CaptureStderr();
  Action(window, "JapanMenu").trigger();
  const std::string errors = testing::internal::GetCapturedStderr();
  const auto boxes = vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Load system parameter fail");
  // The expected path is canonical because the printed message names the resolved path.
  const std::string path = (fs::canonical(vexa.work.Path()) / "System.ini").string();
  EXPECT_NE(errors.find("vexa: cannot load " + path + ": missing or unreadable\n"),
            std::string::npos);
  EXPECT_EQ(boxes[0].caption, "Error Message");
  // The choice is kept in memory even though the file could not be loaded.
  EXPECT_EQ(window.State().config.language.Get(), Japanese);
  EXPECT_FALSE(window.isVisible());
  // Ending the program must not create System.ini again.
  EXPECT_FALSE(fs::exists(vexa.work / "System.ini"));
}

TEST(LanguageMenu, ReadOnlySystemIniShowsUnableToWriteAndGoesOn) {
  VexaHarness vexa;
  vexa.Start();
  MainWindow& window = vexa.Window();
  const std::string path = vexa.work / "System.ini";
  const std::string before = vexa.work.ReadFile("System.ini");
  // With mode 0444 the file stays readable, so only the write-back fails.
  chmod(path.c_str(), 0444);
  Action(window, "Turkish1").trigger();
  const auto boxes = vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
  EXPECT_NE(boxes[0].text.find("Unable to write to"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("System.ini"), std::string::npos);
  // The language still changes, the file keeps its old bytes, and unlike the missing-file case the
  // program does not end.
  EXPECT_EQ(window.State().config.language.Get(), Turkish);
  EXPECT_EQ(vexa.work.ReadFile("System.ini"), before);
  EXPECT_FALSE(vexa.Ended());
}

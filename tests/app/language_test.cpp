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

namespace fs = std::filesystem;
using namespace vexa;
using namespace vexa::test;

TEST(LanguageMenu, EachChoiceAppliesItsTextsAndStoresItsNumber) {
  ScopedEnv lang("LANG", "en_US.UTF-8");
  VexaHarness vexa;
  vexa.Start();
  TForm1& form = vexa.Form();
  const std::string original = vexa.work.ReadFile("System.ini");
  const std::pair<void (TForm1::*)(), int> choices[] = {
      {&TForm1::ChineseMenuClick, TraditionalChinese}, {&TForm1::JapanMenuClick, Japanese},
      {&TForm1::SimpleChineseMenuClick, SimplifiedChinese}, {&TForm1::Turkish1Click, Turkish},
      {&TForm1::Russian1Click, Russian},                  {&TForm1::EnglishMenuClick, English}};
  const auto& messages = form.State().config.messages;
  for (const auto& [click, mode] : choices) {
    SCOPED_TRACE(mode);
    (form.*click)();
    EXPECT_EQ(form.State().config.language.Get(), mode);
    EXPECT_EQ(form.F1->title(), messages.DisplayText(mode, 1));
    EXPECT_EQ(form.About1->text(), messages.DisplayText(mode, 6));
    EXPECT_EQ(form.CheckBox2->text(), messages.DisplayText(mode, 19));
    EXPECT_EQ(form.DelAllBtn->toolTip(), messages.DisplayText(mode, 28));
    EXPECT_EQ(form.ConnectBtn->toolTip(), messages.DisplayText(mode, 21));
    // The Language menu keeps its fixed captions.
    EXPECT_EQ(form.JapanMenu->text(), QString::fromUtf8("日本語"));
    // Only the one key is added: every other byte of System.ini stays.
    const std::string now = vexa.work.ReadFile("System.ini");
    const std::string line = "LanguageMode=" + std::to_string(mode) + "\r\n";
    const auto at = now.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(now.substr(0, at) + now.substr(at + line.size()), original);
  }
  EXPECT_TRUE(vexa.dialogs.Boxes().empty());
}

TEST(LanguageMenu, ChoosingTheSameLanguageTwiceWritesItAgain) {
  VexaHarness vexa;
  vexa.Start();
  vexa.Form().Russian1Click();
  const std::string once = vexa.work.ReadFile("System.ini");
  fs::remove(vexa.work / "System.ini");
  vexa.work.WriteFile("System.ini", once);
  vexa.Form().Russian1Click();
  EXPECT_EQ(vexa.work.ReadFile("System.ini"), once);
  EXPECT_NE(once.find("LanguageMode=5"), std::string::npos);
}

// A missing language file lacks every text: the English ones stand in, so nothing is empty.
TEST(LanguageMenu, MissingLanguageFileGivesTheEnglishTextsAndAnotherCanBeChosen) {
  VexaHarness vexa;
  fs::remove(vexa.work / "System_TR.ini");
  vexa.Start();
  TForm1& form = vexa.Form();
  form.Turkish1Click();
  const auto& messages = form.State().config.messages;
  EXPECT_EQ(form.CheckBox1->text(), messages.DisplayText(English, 20));
  EXPECT_EQ(form.UploadBtn->toolTip(), messages.DisplayText(English, 23));
  EXPECT_EQ(form.Language1->title(), messages.DisplayText(English, 3));
  EXPECT_FALSE(form.CheckBox1->text().isEmpty());
  EXPECT_EQ(form.Turkish1->text(), "Turkish");
  form.Russian1Click();
  EXPECT_EQ(form.CheckBox1->text(), messages.DisplayText(Russian, 20));
  EXPECT_NE(form.CheckBox1->text(), messages.DisplayText(English, 20));
}

TEST(LanguageMenu, SystemIniGoneShowsTheLoadBoxAndEndsThroughWindowClose) {
  VexaHarness vexa;
  vexa.Start();
  TForm1& form = vexa.Form();
  form.show();
  fs::remove(vexa.work / "System.ini");
  testing::internal::CaptureStderr();
  form.JapanMenuClick();
  const std::string errors = testing::internal::GetCapturedStderr();
  const auto boxes = vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Load system parameter fail");
  const std::string path = (fs::canonical(vexa.work.Path()) / "System.ini").string();
  EXPECT_NE(errors.find("vexa: cannot load " + path + ": missing or unreadable\n"), std::string::npos);
  EXPECT_EQ(boxes[0].caption, "Error Message");
  EXPECT_EQ(form.State().config.language.Get(), Japanese);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(fs::exists(vexa.work / "System.ini"));
}

TEST(LanguageMenu, ReadOnlySystemIniShowsUnableToWriteAndGoesOn) {
  VexaHarness vexa;
  vexa.Start();
  TForm1& form = vexa.Form();
  const std::string path = vexa.work / "System.ini";
  const std::string before = vexa.work.ReadFile("System.ini");
  chmod(path.c_str(), 0444);
  form.Turkish1Click();
  const auto boxes = vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
  EXPECT_NE(boxes[0].text.find("Unable to write to"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("System.ini"), std::string::npos);
  EXPECT_EQ(form.State().config.language.Get(), Turkish);
  EXPECT_EQ(vexa.work.ReadFile("System.ini"), before);
  EXPECT_FALSE(vexa.Ended());
}

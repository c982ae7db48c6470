// Start-up of the real window in temporary folders: the boxes and standard error lines each
// missing file gives, the ending without a window and its exit status, the cache folder, the
// language choice.
#include <QCheckBox>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

#include "platform/TextCodec.h"
#include "tests/support/VexaHarness.h"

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
  EXPECT_TRUE(vexa.Form().StartupFailed());
  EXPECT_FALSE(vexa.Prog().Started());
  EXPECT_NE(vexa.Prog().ExitStatus(), 0);
  EXPECT_FALSE(vexa.Form().isVisible());
  EXPECT_FALSE(vexa.Form().Session().Port().PortOpen());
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
  TForm1& form = vexa.Form();
  EXPECT_EQ(form.windowTitle().toStdString(), "Vadurir Ivovazevuv");
  EXPECT_TRUE(form.ConnectBtn->isEnabled());
  EXPECT_TRUE(form.ExitBtn->isEnabled());
  for (QPushButton* button : {form.DownloadBtn, form.UploadBtn, form.SaveBtn, form.SaveAllBtn,
                              form.DelBtn, form.DelAllBtn, form.CameraBtn, form.SnapShotBtn,
                              form.UpBtn, form.LeftBtn, form.CentralBtn, form.RightBtn,
                              form.DownBtn, form.ZoomOutBtn, form.LockBtn, form.ZoomInBtn})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_TRUE(fs::is_directory(vexa.profile / "temp_pic"));
  EXPECT_EQ(form.State().config.cacheFolder, vexa.profile.Path() + "/temp_pic/");
  EXPECT_EQ(form.CheckBox2->text().toStdString(),
            form.State().config.messages.Text(English, 19));
  EXPECT_TRUE(form.Timer1->isActive() && form.Timer2->isActive() && form.Timer3->isActive());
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

TEST(Startup, LanguageFollowsTheLocaleUnlessAChoiceIsStored) {
  struct Case {
    const char* lang;
    const char* stored;  // LanguageMode line of System.ini, or nullptr
    int expected;
  };
  const Case cases[] = {
      {"zh_TW.UTF-8", nullptr, TraditionalChinese}, {"zh_HK.UTF-8", nullptr, English},
      {"ja_JP.UTF-8", nullptr, Japanese},           {"zh_CN.UTF-8", nullptr, SimplifiedChinese},
      {"zh_SG.UTF-8", nullptr, English},            {"tr_TR.UTF-8", nullptr, Turkish},
      {"ru_RU.UTF-8", nullptr, Russian},            {"de_DE.UTF-8", nullptr, English},
      {"en_GB.UTF-8", nullptr, English},            {"ja_JP.UTF-8", "5", Russian},
      {"ru_RU.UTF-8", "0", English},                {"ja_JP.UTF-8", "7", Japanese},
      {"ja_JP.UTF-8", "two", Japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " stored " + (c.stored ? c.stored : "-"));
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", c.lang);
    VexaHarness vexa;
    if (c.stored) {
      const std::string ini = vexa.work.ReadFile("System.ini");
      const auto at = ini.find("[Image_Envirnment]") + std::string("[Image_Envirnment]").size();
      vexa.work.WriteFile("System.ini", ini.substr(0, at) + "\r\nLanguageMode=" + c.stored +
                                            ini.substr(at));
    }
    vexa.Start();
    EXPECT_EQ(vexa.Form().State().config.language.Get(), c.expected);
    EXPECT_EQ(vexa.Form().CheckBox1->text(),
              vexa.Form().State().config.messages.DisplayText(c.expected, 20));
  }
}

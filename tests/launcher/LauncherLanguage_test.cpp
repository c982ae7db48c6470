// The language of the button captions follows the system locale's identifier, compared as
// exact text; captions are shown decoded from their language's code page.
#include <gtest/gtest.h>

#include "launcher/LanguageChoice.h"
#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

struct LocaleCase {
  const char* languageId;
  int language;
};

class LauncherLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LauncherLanguage, ButtonsShowTheCaptionsOfTheLocalesLanguage) {
  TempFolder folder;
  WriteLauncherFolder(folder);
  LauncherUnderTest launcher(folder.Path(), GetParam().languageId);

  const FixtureCaptions& expected = Captions()[GetParam().language];
  ASSERT_EQ(expected.language, GetParam().language);
  EXPECT_EQ(launcher.form->LanguageIndex(), GetParam().language);
  EXPECT_EQ(ButtonTexts(*launcher.form),
            (std::vector<QString>{expected.install, expected.usb, expected.exit}));
  EXPECT_TRUE(launcher.dialogs.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Locales, LauncherLanguage,
                         ::testing::Values(LocaleCase{"0409", 0}, LocaleCase{"0404", 1},
                                           LocaleCase{"0411", 2}, LocaleCase{"0804", 3},
                                           LocaleCase{"041f", 4}, LocaleCase{"041F", 0},
                                           LocaleCase{"0419", 5}, LocaleCase{"0c04", 0},
                                           LocaleCase{"0407", 0}, LocaleCase{"", 0},
                                           LocaleCase{" 0411", 0}, LocaleCase{"04110", 0}));

TEST(LanguageOfLocaleId, MatchesOnlyTheExactIdentifiers) {
  const std::vector<std::pair<std::string, int>> cases{
      {"0404", 1}, {"0411", 2},   {"0804", 3}, {"041f", 4}, {"0419", 5}, {"0409", 0},
      {"041F", 0}, {"0X0411", 0}, {"411", 0},  {"0809", 0}, {"1004", 0}, {"", 0}};
  for (const auto& [id, language] : cases) EXPECT_EQ(LanguageOfLocaleId(id), language) << id;
}

// The chosen language's file is missing: its box is shown and the buttons lose their captions;
// any other language is untouched.
TEST(LauncherLanguageFileMissing, EmptiesTheCaptionsOnlyForThatLanguage) {
  TempFolder folder;
  WriteLauncherFolder(folder, {"System_RUS.ini"});
  LauncherUnderTest russian(folder.Path(), "0419");
  LauncherUnderTest japanese(folder.Path(), "0411");

  EXPECT_EQ(russian.dialogs.Boxes().size(), 1u);
  EXPECT_EQ(ButtonTexts(*russian.form), (std::vector<QString>{"", "", ""}));
  EXPECT_EQ(japanese.dialogs.Boxes().size(), 1u);
  const FixtureCaptions& jpn = Captions()[2];
  EXPECT_EQ(ButtonTexts(*japanese.form), (std::vector<QString>{jpn.install, jpn.usb, jpn.exit}));
  EXPECT_EQ(japanese.form->windowTitle(), "Fixture Title");
}

// Keys that are present but empty still replace the built-in captions.
TEST(LauncherLanguageEmptyKeys, SetEmptyCaptions) {
  TempFolder folder;
  WriteLauncherFolder(folder);
  folder.WriteFile("System_TR.ini", "[Information]\r\nAP_Install_TR=\r\nUSB_Install_TR=\"\"\r\n");
  LauncherUnderTest launcher(folder.Path(), "041f");

  EXPECT_TRUE(launcher.dialogs.Boxes().empty());
  EXPECT_EQ(ButtonTexts(*launcher.form), (std::vector<QString>{"", "", ""}));
}

} // namespace
} // namespace vexa::test

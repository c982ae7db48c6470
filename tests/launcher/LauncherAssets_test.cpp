// The launcher started among the delivered files: no box, every language with three readable
// captions of its own.
#include <gtest/gtest.h>

#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

// The parameter is the locale id handed to the launcher as its language.
class LauncherWithDeliveredFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(LauncherWithDeliveredFiles, StartsWithoutBoxesAndShowsReadableCaptions) {
  TempFolder folder;
  CopyAssets(folder.Path());
  LauncherUnderTest launcher(folder.Path(), GetParam());
  // A second launcher in the same folder with the English locale "0409" supplies the captions the
  // others are compared with.
  LauncherUnderTest english(folder.Path(), "0409");

  // No box means every delivered file the launcher needs was found and read.
  EXPECT_TRUE(launcher.dialogs.Boxes().empty());
  EXPECT_FALSE(launcher.form->windowTitle().isEmpty());
  EXPECT_TRUE(launcher.form->versionLine->text().startsWith("Version "));
  EXPECT_GT(launcher.form->versionLine->text().size(), QString("Version ").size());
  EXPECT_FALSE(launcher.form->windowIcon().isNull());
  const std::vector<QString> captions = ButtonTexts(*launcher.form);
  for (const QString& caption : captions) {
    EXPECT_FALSE(caption.isEmpty());
    // A replacement character would show text that did not decode in its language's code page.
    EXPECT_FALSE(caption.contains(QChar::ReplacementCharacter)) << caption.toStdString();
  }
  // Any language other than index 0 must bring captions of its own; one that fell back to the
  // English texts would fail here.
  if (launcher.form->LanguageIndex() != 0) {
    EXPECT_NE(captions, ButtonTexts(*english.form));
  }
}

// Six locale ids, each giving one run of the test.
INSTANTIATE_TEST_SUITE_P(Locales, LauncherWithDeliveredFiles,
                         ::testing::Values("0409", "0404", "0411", "0804", "041f", "0419"));

} // namespace
} // namespace vexa::test

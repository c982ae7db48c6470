// The About dialog: its texts from System.ini, the logo's load failure.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

using namespace vexa;
using namespace vexa::test;

namespace {

// Opens About from the menu, closing the modal dialog as soon as it shows; returns its texts.
std::pair<std::string, std::string> OpenAbout(MainWindow& window) {
  std::pair<std::string, std::string> texts;
  QTimer::singleShot(0, [&texts] {
    auto* dialog = qobject_cast<TAboutDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    texts = {dialog->Label1->text().toStdString(), dialog->Label3->text().toStdString()};
    dialog->accept();
  });
  Action(window, "About1").trigger();
  return texts;
}

} // namespace

TEST(About, ShowsCompanyTitleAndVersionWithTwoBlanks) {
  VexaHarness vexa;
  vexa.Start();
  EXPECT_EQ(OpenAbout(vexa.Window()),
            std::make_pair(std::string("Vadurir Ivovazevuv"), std::string("Version  3.05")));
  EXPECT_EQ(vexa.Prog().aboutDlg->Label3->text().toStdString(), "Version  3.05");
  EXPECT_TRUE(vexa.dialogs.Boxes().empty());
}

TEST(About, EmptyVersionKeepsTheWordAndBothBlanks) {
  VexaHarness vexa;
  std::string ini = vexa.work.ReadFile("System.ini");
  ini.replace(ini.find("Version_Info=3.05"), 17, "Version_Info=");
  vexa.work.WriteFile("System.ini", ini);
  vexa.Start();
  EXPECT_EQ(OpenAbout(vexa.Window()).second, "Version  ");
}

TEST(About, MissingLogoShowsOneErrorAtStartAndOneEachOpeningWithBuiltInTexts) {
  VexaHarness vexa;
  std::filesystem::remove(vexa.work / "Small_Logo.bmp");
  vexa.Start();
  ASSERT_EQ(vexa.dialogs.Boxes().size(), 1u);
  EXPECT_EQ(vexa.dialogs.Boxes()[0].icon, BoxIcon::Error);
  EXPECT_EQ(OpenAbout(vexa.Window()),
            std::make_pair(std::string("Voruzi Dadazuv Izarizavuz"), std::string("Version 3.05")));
  EXPECT_EQ(vexa.dialogs.Boxes().size(), 2u);
  OpenAbout(vexa.Window());
  EXPECT_EQ(vexa.dialogs.Boxes().size(), 3u);
}

// The About dialog: its texts from System.ini, the logo's load failure.
#include <QApplication>
#include <algorithm>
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
    auto* dialog = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
    if (!dialog) return;
    texts = {dialog->titleLine->text().toStdString(), dialog->versionLine->text().toStdString()};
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
  EXPECT_EQ(vexa.Prog().aboutBox->versionLine->text().toStdString(), "Version  3.05");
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

// The picture at the top shows its lens whole: the dialog's top row and the row above the frame
// of the texts are the plain blue field (one colour across), the lens lies between them.
TEST(About, TheTopPictureShowsItsLensWhole) {
  VexaHarness vexa;
  vexa.Start();
  AboutBox& dialog = *vexa.Prog().aboutBox;
  const QImage shown = dialog.grab().toImage();
  const int width = shown.width();
  // The largest difference of a colour channel along row y.
  auto spread = [&](int y) {
    int low = 255, high = 0;
    for (int x = 0; x < width; ++x)
      for (int channel : {qRed(shown.pixel(x, y)), qGreen(shown.pixel(x, y)), qBlue(shown.pixel(x, y))})
        low = std::min(low, channel), high = std::max(high, channel);
    return high - low;
  };
  auto plainField = [&](int y) {
    const QRgb first = shown.pixel(0, y);
    for (int x = 1; x < width; ++x)
      if (shown.pixel(x, y) != first) return false;
    return qBlue(first) > qRed(first) + 40;
  };
  const int frameTop = dialog.textFrame->y();
  EXPECT_TRUE(plainField(0)) << "the lens is cut off at the dialog's top edge";
  EXPECT_TRUE(plainField(frameTop - 1)) << "the lens reaches the frame of the texts";
  EXPECT_GT(spread(frameTop / 2), 100) << "no lens in the middle";
}

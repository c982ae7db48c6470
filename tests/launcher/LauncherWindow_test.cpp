// The launcher window's controls: places, sizes, looks and tab order.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

// Each test gets a window built from a freshly written folder.
class LauncherWindow : public ::testing::Test {
protected:
  void SetUp() override {
    WriteLauncherFolder(folder_);
    // Built in SetUp, after the folder is written, hence the pointer.
    launcher_ = std::make_unique<LauncherUnderTest>(folder_.Path());
  }
  SetupWindow& Form() { return *launcher_->form; }
  TempFolder folder_;
  std::unique_ptr<LauncherUnderTest> launcher_;
};

TEST_F(LauncherWindow, ControlsSitAtTheirPlaces) {
  struct Place {
    QWidget* control;
    QWidget* parent;
    QRect geometry;
  };
  // The picture is a child of the panel, not of the window, so its place is relative to the panel.
  const std::vector<Place> places{
      {Form().picturePanel, &Form(), QRect(28, 0, 320, 240)},
      {Form().installApplicationButton, &Form(), QRect(40, 248, 297, 49)},
      {Form().installDriverButton, &Form(), QRect(40, 304, 297, 49)},
      {Form().exitButton, &Form(), QRect(40, 360, 297, 65)},
      {Form().makerAddress, &Form(), QRect(16, 432, 197, 20)},
      {Form().picture, Form().picturePanel, QRect(0, 0, kStartupWidth, kStartupHeight)},
  };
  for (const Place& place : places) {
    EXPECT_EQ(place.control->geometry(), place.geometry)
        << place.control->objectName().toStdString();
    EXPECT_EQ(place.control->parentWidget(), place.parent)
        << place.control->objectName().toStdString();
  }
  EXPECT_EQ(Form().geometry(), QRect(273, 127, 387, 494));
  // The version line keeps its place and height and is at least 76 wide, wider when its
  // text needs it.
  const QRect version = Form().versionLine->geometry();
  EXPECT_EQ(version.topLeft(), QPoint(256, 432));
  EXPECT_EQ(version.height(), 20);
  EXPECT_GE(version.width(), 76);
  // A wider text widens the label rather than being cut.
  EXPECT_GE(version.width(),
            Form().versionLine->fontMetrics().horizontalAdvance(Form().versionLine->text()));
  // Differing minimum and maximum sizes leave the window resizable.
  EXPECT_NE(Form().minimumSize(), Form().maximumSize()); // sizeable
}

TEST_F(LauncherWindow, ButtonsHaveTheirTextColours) {
  const std::vector<std::pair<QPushButton*, QColor>> colours{
      {Form().installApplicationButton, QColor(0x00, 0x80, 0x00)},
      {Form().installDriverButton, QColor(0x80, 0x80, 0x00)},
      {Form().exitButton, QColor(0x00, 0x00, 0x80)}};
  for (const auto& [button, colour] : colours)
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), colour)
        << button->objectName().toStdString();
  EXPECT_EQ(Form().makerAddress->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(LauncherWindow, FontsAreBoldUnderlinedNineteenPixelsAndThePlainVersionLine) {
  for (QWidget* control :
       {static_cast<QWidget*>(Form().installApplicationButton),
        static_cast<QWidget*>(Form().installDriverButton), static_cast<QWidget*>(Form().exitButton),
        static_cast<QWidget*>(Form().makerAddress)}) {
    const QFont font = control->font();
    EXPECT_EQ(font.pixelSize(), 19) << control->objectName().toStdString();
    EXPECT_TRUE(font.bold()) << control->objectName().toStdString();
    EXPECT_TRUE(font.underline()) << control->objectName().toStdString();
    // QFontInfo checks that the font actually resolved is bold, not only the one asked for.
    EXPECT_TRUE(QFontInfo(font).bold()) << control->objectName().toStdString();
  }
  const QFont version = Form().versionLine->font();
  // The version line uses 16 pixels, neither bold nor underlined.
  EXPECT_EQ(version.pixelSize(), 16);
  EXPECT_FALSE(version.bold());
  EXPECT_FALSE(version.underline());
}

TEST_F(LauncherWindow, TabGoesThroughTheThreeButtonsInOrder) {
  std::vector<QWidget*> order;
  QWidget* widget = Form().installApplicationButton;
  // Walks the focus chain once round from the first button, keeping only widgets that take Tab;
  // exactly the three buttons in this order may appear.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != Form().installApplicationButton);
  EXPECT_EQ(order, (std::vector<QWidget*>{Form().installApplicationButton,
                                          Form().installDriverButton, Form().exitButton}));
}

TEST_F(LauncherWindow, AddressLabelStaysHiddenWhenTheWindowIsShown) {
  Form().show();
  EXPECT_TRUE(Form().isVisible());
  // The address label stays hidden even after show(), while the version line appears.
  EXPECT_FALSE(Form().makerAddress->isVisible());
  EXPECT_TRUE(Form().versionLine->isVisible());
  // The hidden label still holds a web address.
  EXPECT_TRUE(QString(Form().makerAddress->text()).startsWith("http://"));
}

TEST_F(LauncherWindow, BackgroundIsTheButtonFace) {
  EXPECT_EQ(Form().palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));
  const QImage shot = Form().grab().toImage();
  // Point (5, 470) lies left of every control, whose left edges are at 16 or more, and below the
  // lowest row, which ends at 452, so only the background shows there.
  EXPECT_EQ(QColor(shot.pixel(5, 470)), QApplication::palette().color(QPalette::Button));
}

// Without a start-up picture the panel shows the built-in 320 x 240 picture, not a blank.
TEST(LauncherBuiltInPicture, FillsThePanel) {
  // No files are written, so the window starts with its built-in picture.
  TempFolder folder;
  LauncherUnderTest launcher(folder.Path());
  const QImage panel = launcher.form->picturePanel->grab().toImage();
  ASSERT_EQ(panel.size(), QSize(320, 240));
  std::set<QRgb> colours;
  // Samples a 16 x 12 grid every 20 pixels; more than five colours among the 192 points rules out
  // a plain fill.
  for (int y = 0; y < 240; y += 20)
    for (int x = 0; x < 320; x += 20) colours.insert(panel.pixel(x, y));
  EXPECT_GT(colours.size(), 5u);
  EXPECT_EQ(launcher.form->picture->size(), QSize(320, 240));
}

} // namespace
} // namespace vexa::test

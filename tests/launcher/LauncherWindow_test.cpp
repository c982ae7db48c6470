// The launcher window's controls: places, sizes, looks and tab order.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

class LauncherWindow : public ::testing::Test {
protected:
  void SetUp() override {
    WriteLauncherFolder(folder_);
    launcher_ = std::make_unique<LauncherUnderTest>(folder_.Path());
  }
  TForm1& Form() { return *launcher_->form; }
  TempFolder folder_;
  std::unique_ptr<LauncherUnderTest> launcher_;
};

TEST_F(LauncherWindow, ControlsSitAtTheirPlaces) {
  struct Place {
    QWidget* control;
    QWidget* parent;
    QRect geometry;
  };
  const std::vector<Place> places{
      {Form().Panel1, &Form(), QRect(28, 0, 320, 240)},
      {Form().InstallOrvoBtn, &Form(), QRect(40, 248, 297, 49)},
      {Form().InstallUSBBtn, &Form(), QRect(40, 304, 297, 49)},
      {Form().ExitBtn, &Form(), QRect(40, 360, 297, 65)},
      {Form().Label2, &Form(), QRect(16, 432, 197, 20)},
      {Form().Image1, Form().Panel1, QRect(0, 0, kStartupWidth, kStartupHeight)},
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
  const QRect version = Form().Label1->geometry();
  EXPECT_EQ(version.topLeft(), QPoint(256, 432));
  EXPECT_EQ(version.height(), 20);
  EXPECT_GE(version.width(), 76);
  EXPECT_GE(version.width(), Form().Label1->fontMetrics().horizontalAdvance(Form().Label1->text()));
  EXPECT_NE(Form().minimumSize(), Form().maximumSize()); // sizeable
}

TEST_F(LauncherWindow, ButtonsHaveTheirTextColours) {
  const std::vector<std::pair<QPushButton*, QColor>> colours{
      {Form().InstallOrvoBtn, QColor(0x00, 0x80, 0x00)},
      {Form().InstallUSBBtn, QColor(0x80, 0x80, 0x00)},
      {Form().ExitBtn, QColor(0x00, 0x00, 0x80)}};
  for (const auto& [button, colour] : colours)
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), colour)
        << button->objectName().toStdString();
  EXPECT_EQ(Form().Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(LauncherWindow, FontsAreBoldUnderlinedNineteenPixelsAndThePlainVersionLine) {
  for (QWidget* control :
       {static_cast<QWidget*>(Form().InstallOrvoBtn), static_cast<QWidget*>(Form().InstallUSBBtn),
        static_cast<QWidget*>(Form().ExitBtn), static_cast<QWidget*>(Form().Label2)}) {
    const QFont font = control->font();
    EXPECT_EQ(font.pixelSize(), 19) << control->objectName().toStdString();
    EXPECT_TRUE(font.bold()) << control->objectName().toStdString();
    EXPECT_TRUE(font.underline()) << control->objectName().toStdString();
    EXPECT_TRUE(QFontInfo(font).bold()) << control->objectName().toStdString();
  }
  const QFont version = Form().Label1->font();
  EXPECT_EQ(version.pixelSize(), 16);
  EXPECT_FALSE(version.bold());
  EXPECT_FALSE(version.underline());
}

TEST_F(LauncherWindow, TabGoesThroughTheThreeButtonsInOrder) {
  std::vector<QWidget*> order;
  QWidget* widget = Form().InstallOrvoBtn;
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != Form().InstallOrvoBtn);
  EXPECT_EQ(order,
            (std::vector<QWidget*>{Form().InstallOrvoBtn, Form().InstallUSBBtn, Form().ExitBtn}));
}

TEST_F(LauncherWindow, AddressLabelStaysHiddenWhenTheWindowIsShown) {
  Form().show();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_FALSE(Form().Label2->isVisible());
  EXPECT_TRUE(Form().Label1->isVisible());
  EXPECT_TRUE(QString(Form().Label2->text()).startsWith("http://"));
}

TEST_F(LauncherWindow, BackgroundIsTheButtonFace) {
  EXPECT_EQ(Form().palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));
  const QImage shot = Form().grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(5, 470)), QApplication::palette().color(QPalette::Button));
}

// Without a start-up picture the panel shows the built-in 320 x 240 picture, not a blank.
TEST(LauncherBuiltInPicture, FillsThePanel) {
  TempFolder folder;
  LauncherUnderTest launcher(folder.Path());
  const QImage panel = launcher.form->Panel1->grab().toImage();
  ASSERT_EQ(panel.size(), QSize(320, 240));
  std::set<QRgb> colours;
  for (int y = 0; y < 240; y += 20)
    for (int x = 0; x < 320; x += 20) colours.insert(panel.pixel(x, y));
  EXPECT_GT(colours.size(), 5u);
  EXPECT_EQ(launcher.form->Image1->size(), QSize(320, 240));
}

} // namespace
} // namespace vexa::test

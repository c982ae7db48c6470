// The main window as designed: every control at its place and size, the menus, the list's
// columns, the timers.
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include "app/ImageControl.h"
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/VexaHarness.h"

using namespace vexa;
using namespace vexa::test;

TEST(WindowTable, EveryControlSitsWhereDesigned) {
  struct Placed {
    const char* name;
    int left, top, width, height;
  };
  const Placed table[] = {
      {"Image1", 8, 16, 75, 50},       {"ConnectBtn", 96, 8, 57, 57},
      {"DownloadBtn", 160, 8, 57, 57}, {"UploadBtn", 224, 8, 57, 57},
      {"SaveBtn", 288, 8, 57, 57},     {"SaveAllBtn", 352, 8, 57, 57},
      {"DelBtn", 416, 8, 57, 57},      {"DelAllBtn", 480, 8, 57, 57},
      {"CameraBtn", 544, 8, 57, 57},   {"SnapShotBtn", 608, 8, 57, 57},
      {"ProgressBar1", 8, 72, 169, 16}, {"Label1", 288, 80, 42, 14},
      {"Label2", 352, 80, 42, 14},     {"Label3", 432, 80, 42, 14},
      {"ListView1", 10, 96, 167, 305}, {"Panel1", 208, 112, 320, 240},
      {"Image3", 0, 0, 320, 240},      {"Image4", 0, 0, 320, 240},
      {"CheckBox2", 208, 360, 305, 17}, {"CheckBox1", 208, 384, 305, 25},
      {"LockBtn", 592, 96, 57, 41},    {"ZoomOutBtn", 552, 144, 57, 41},
      {"ZoomInBtn", 632, 144, 57, 41}, {"UpBtn", 584, 192, 73, 33},
      {"LeftBtn", 544, 216, 33, 73},   {"CentralBtn", 600, 232, 41, 41},
      {"RightBtn", 664, 216, 33, 73},  {"DownBtn", 584, 280, 73, 33},
      {"ExitBtn", 592, 352, 57, 57},
  };
  VexaHarness vexa;
  // The logo resizes Image1 to the logo's size; the designed place is checked without it.
  std::filesystem::remove(vexa.work / "Logo.bmp");
  vexa.Start();
  TForm1& form = vexa.Form();
  ShowCentred(form);
  EXPECT_EQ(form.centralWidget()->size(), QSize(706, 414));
  for (const Placed& p : table) {
    SCOPED_TRACE(p.name);
    const auto* widget = form.findChild<QWidget*>(p.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), QRect(p.left, p.top, p.width, p.height));
  }
  EXPECT_FALSE(form.Label1->isVisible() || form.Label2->isVisible() || form.Label3->isVisible());
  EXPECT_EQ(form.Image3->parentWidget(), form.Panel1);
  EXPECT_EQ(form.Image4->parentWidget(), form.Panel1);
  EXPECT_EQ(form.ExitBtn->toolTip(), "Exit");
  EXPECT_TRUE(form.CameraBtn->toolTip().isEmpty() && form.SnapShotBtn->toolTip().isEmpty());
}

TEST(WindowTable, MenusListColumnsAndTimersAsDesigned) {
  VexaHarness vexa;
  vexa.Start();
  TForm1& form = vexa.Form();
  EXPECT_FALSE(form.Image2->menuAction()->isVisible());
  QStringList languages;
  for (QAction* item : form.Language1->actions()) languages << item->text();
  EXPECT_EQ(languages, QStringList({"English", QString::fromUtf8("繁體中文"),
                                    QString::fromUtf8("日本語"), QString::fromUtf8("简体中文"),
                                    "Turkish", "Russian"}));
  EXPECT_EQ(form.Save1->text(), "Save");
  EXPECT_EQ(form.Delete1->text(), "Delete");
  QTreeWidget* list = form.ListView1;
  ASSERT_EQ(list->columnCount(), 3);
  const std::pair<const char*, int> columns[] = {{"Name", 90}, {"Size", 75}, {"Zoom", 45}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list->headerItem()->text(i), columns[i].first);
    EXPECT_EQ(list->columnWidth(i), columns[i].second);
  }
  EXPECT_EQ(form.ProgressBar1->minimum(), 0);
  EXPECT_EQ(form.ProgressBar1->maximum(), 100);
  EXPECT_EQ(form.Timer1->interval(), 20);
  EXPECT_EQ(form.Timer2->interval(), 1000);
  EXPECT_EQ(form.Timer3->interval(), 500);
}

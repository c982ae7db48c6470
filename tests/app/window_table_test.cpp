// The main window as designed: every control at its place and size, the menus, the list's
// columns, the timers.
#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/PicturePane.h"
#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

using namespace vexa;
using namespace vexa::test;

// Each row is compared with the widget's geometry(), which is in its parent's coordinates, so
// Image3 and Image4 read 0,0 inside Panel1 rather than a place in the window.
TEST(WindowTable, EveryControlSitsWhereDesigned) {
  struct Placed {
    const char* name;
    int left, top, width, height;
  };
  const Placed table[] = {
      {"Image1", 8, 16, 75, 50},        {"ConnectBtn", 96, 8, 57, 57},
      {"DownloadBtn", 160, 8, 57, 57},  {"UploadBtn", 224, 8, 57, 57},
      {"SaveBtn", 288, 8, 57, 57},      {"SaveAllBtn", 352, 8, 57, 57},
      {"DelBtn", 416, 8, 57, 57},       {"DelAllBtn", 480, 8, 57, 57},
      {"CameraBtn", 544, 8, 57, 57},    {"SnapShotBtn", 608, 8, 57, 57},
      {"ProgressBar1", 8, 72, 169, 16}, {"Label1", 288, 80, 42, 14},
      {"Label2", 352, 80, 42, 14},      {"Label3", 432, 80, 42, 14},
      {"ListView1", 10, 96, 167, 305},  {"Panel1", 208, 112, 320, 240},
      {"Image3", 0, 0, 320, 240},       {"Image4", 0, 0, 320, 240},
      {"CheckBox2", 208, 360, 305, 17}, {"CheckBox1", 208, 384, 305, 25},
      {"LockBtn", 592, 96, 57, 41},     {"ZoomOutBtn", 552, 144, 57, 41},
      {"ZoomInBtn", 632, 144, 57, 41},  {"UpBtn", 584, 192, 73, 33},
      {"LeftBtn", 544, 216, 33, 73},    {"CentralBtn", 600, 232, 41, 41},
      {"RightBtn", 664, 216, 33, 73},   {"DownBtn", 584, 280, 73, 33},
      {"ExitBtn", 592, 352, 57, 57},
  };
  // The harness is made before Start so the logo can be taken out of its work folder before the
  // window is built.
  VexaHarness vexa;
  // The logo resizes Image1 to the logo's size; the designed place is checked without it.
  std::filesystem::remove(vexa.work / "Logo.bmp");
  vexa.Start();
  MainWindow& window = vexa.Window();
  // isVisible() is false for every child of a window that is not shown, so the hidden-label check
  // below means something only after ShowCentred.
  ShowCentred(window);
  // The table's coordinates are those of this 706 x 414 central area.
  EXPECT_EQ(window.centralWidget()->size(), QSize(706, 414));
  for (const Placed& p : table) {
    // SCOPED_TRACE adds the control's name to any failure of the next line, which the loop alone
    // would not say.
    SCOPED_TRACE(p.name);
    EXPECT_EQ(Widget<QWidget>(window, p.name).geometry(), QRect(p.left, p.top, p.width, p.height));
  }
  // The three labels have their designed places, yet stay hidden when the window first appears.
  for (const char* label : {"Label1", "Label2", "Label3"})
    EXPECT_FALSE(Widget<QLabel>(window, label).isVisible()) << label;
  QFrame& panel = Widget<QFrame>(window, "Panel1");
  // Both picture panes are children of Panel1, at the same place and size, one over the other.
  EXPECT_EQ(Widget<PicturePane>(window, "Image3").parentWidget(), &panel);
  EXPECT_EQ(Widget<PicturePane>(window, "Image4").parentWidget(), &panel);
  EXPECT_EQ(Button(window, "ExitBtn").toolTip(), "Exit");
  // The two camera buttons carry no tooltip, unlike ExitBtn.
  EXPECT_TRUE(Button(window, "CameraBtn").toolTip().isEmpty() &&
              Button(window, "SnapShotBtn").toolTip().isEmpty());
}

TEST(WindowTable, MenusListColumnsAndTimersAsDesigned) {
  VexaHarness vexa;
  vexa.Start();
  MainWindow& window = vexa.Window();
  // The Image2 menu holds its items, but its entry in the menu bar is hidden.
  EXPECT_FALSE(Menu(window, "Image2").menuAction()->isVisible());
  QStringList items;
  // Text and object name are joined by a space, so one list comparison checks both, e.g. "320 X
  // 240 N320X2401".
  for (QAction* item : Menu(window, "Image2").actions())
    items << item->text() + " " + item->objectName();
  EXPECT_EQ(items, QStringList({"320 X 240 N320X2401", "640 X 480 N640X4801"}));
  QStringList languages;
  // Only the texts are taken, in menu order; the non-Latin names are compared after decoding them
  // from UTF-8.
  for (QAction* item : Menu(window, "Language1").actions()) languages << item->text();
  EXPECT_EQ(languages,
            QStringList({"English", QString::fromUtf8("繁體中文"), QString::fromUtf8("日本語"),
                         QString::fromUtf8("简体中文"), "Turkish", "Russian"}));
  // The designed items first and in their order; Measure1 follows them (measure_window_test).
  EXPECT_EQ(Menu(window, "PopupMenu1").actions().mid(0, 2),
            QList<QAction*>({&Action(window, "Save1"), &Action(window, "Delete1")}));
  EXPECT_EQ(Action(window, "Save1").text(), "Save");
  EXPECT_EQ(Action(window, "Delete1").text(), "Delete");
  const QTreeWidget& list = Widget<QTreeWidget>(window, "ListView1");
  // ASSERT ends the test if the count differs, so the loop never asks for a column the list lacks.
  ASSERT_EQ(list.columnCount(), 3);
  // Header text and width in pixels for columns 0, 1 and 2, in that order.
  const std::pair<const char*, int> columns[] = {{"Name", 90}, {"Size", 75}, {"Zoom", 45}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.headerItem()->text(i), columns[i].first);
    EXPECT_EQ(list.columnWidth(i), columns[i].second);
  }
  // The progress bar's range runs from 0 to 100.
  const QProgressBar& bar = Widget<QProgressBar>(window, "ProgressBar1");
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  // QTimer intervals are in milliseconds: Timer1 fires every 20 ms, Timer2 once a second.
  const std::pair<const char*, int> timers[] = {{"Timer1", 20}, {"Timer2", 1000}};
  for (const auto& [name, interval] : timers)
    EXPECT_EQ(Timer(window, name).interval(), interval) << name;
}

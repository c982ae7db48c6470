// The measuring window opened from the main window against the simulator: a downloaded picture by
// a double click on its row, measured at its zoom's nominal scale, its measurements kept beside
// its cache file and shown again when it is opened again; the list's Measure item; the live frame
// on screen frozen and measured.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "measure/MeasureCanvas.h"
#include "measure/MeasureWindow.h"
#include "app/PicturePane.h"
#include "measure/MeasurementSidecar.h"
#include "pictures/BmpFile.h"
#include "os/FileBytes.h"
#include "pictures/PictureDrawing.h"
#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"

using namespace vexa;
using namespace vexa::test;

namespace {

// A user's double click on a row of the list.
void DoubleClickRow(QTreeWidget& list, int row) {
  QWidget& viewport = *list.viewport();
  const QPoint at = list.visualItemRect(list.topLevelItem(row)).center();
  SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  SendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A line dragged with the mouse between two pixel centres of the picture.
void DragLine(MeasureWindow& window, PicturePoint from, PicturePoint to) {
  Action(window, "MeasureLineTool").trigger();
  MeasureCanvas& canvas = Widget<MeasureCanvas>(window, "MeasureCanvas");
  const QPoint start = canvas.ToWidget(from).toPoint(), end = canvas.ToWidget(to).toPoint();
  SendMouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  SendMouse(canvas, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
  SendMouse(canvas, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

struct Measuring : MicroscopeHarness {
  static sim::SimConfig TwoPictures() {
    sim::SimConfig config;
    config.pictures = 2;
    config.zoomCodes = {0x00, 0x05};
    return config;
  }

  Measuring() : MicroscopeHarness(TwoPictures()) { EXPECT_TRUE(Connect()); }

  void Download() {
    const size_t before = Boxes().size();
    Button(Window(), "DownloadBtn").click();
    ASSERT_TRUE(WaitForBoxes(before + 1));
    ASSERT_TRUE(WaitUntilIdle());
  }

  MainWindow& Window() { return vexa.Window(); }
  QTreeWidget& List() { return Widget<QTreeWidget>(Window(), "ListView1"); }
  std::string CacheFile(uint32_t number) {
    return Window().State().config.cacheFolder + std::to_string(number) + ".bmp";
  }
  MeasureWindow* Open() { return Window().findChild<MeasureWindow*>("MeasureWindow"); }
  QTableWidget& Results() { return Widget<QTableWidget>(*Open(), "MeasureResults"); }
  void CloseMeasuring() {
    Open()->close();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Open() == nullptr; }));
  }
};

TEST(MeasureFromTheWindow, ADoubleClickedRowIsMeasuredAndItsMeasurementsComeBack) {
  Measuring run;
  run.Download();
  DoubleClickRow(run.List(), 0);
  ASSERT_NE(run.Open(), nullptr);
  QImage cached;
  ASSERT_TRUE(ReadBmp(run.CacheFile(1), cached));
  EXPECT_EQ(Widget<MeasureCanvas>(*run.Open(), "MeasureCanvas").Picture(),
            cached.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(Widget<QLabel>(*run.Open(), "MeasureScale").text().contains("nominal"));
  DragLine(*run.Open(), PixelCentre(10, 20), PixelCentre(110, 20));
  ASSERT_EQ(run.Results().rowCount(), 1);
  const QString length = run.Results().item(0, 4)->text();
  EXPECT_EQ(length, QString::number(100 * *NominalMicrometresPerPanelPixel(0x00), 'f', 2));
  EXPECT_TRUE(ReadFileBytes(SidecarPathOf(run.CacheFile(1))).has_value());
  run.CloseMeasuring();

  ClickRow(run.List(), 0);
  Action(run.Window(), "Measure1").trigger(); // the list's Measure item
  ASSERT_NE(run.Open(), nullptr);
  ASSERT_EQ(run.Results().rowCount(), 1);
  EXPECT_EQ(run.Results().item(0, 4)->text(), length);
  run.CloseMeasuring();

  // Another picture has measurements of its own: none yet.
  DoubleClickRow(run.List(), 1);
  ASSERT_NE(run.Open(), nullptr);
  EXPECT_EQ(run.Results().rowCount(), 0);
}

TEST(MeasureFromTheWindow, TheLiveFrameOnScreenIsFrozenAndMeasured) {
  Measuring run;
  EXPECT_FALSE(Action(run.Window(), "FreezeAndMeasure").isEnabled());
  Button(run.Window(), "CameraBtn").click();
  ASSERT_TRUE(run.Window().LiveViewOn());
  EXPECT_TRUE(Action(run.Window(), "FreezeAndMeasure").isEnabled());
  // A frame on screen.
  const int shownBefore = run.Window().State().rendering.frameRing->DisplayPosition();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return run.Window().State().rendering.frameRing->DisplayPosition() != shownBefore; }));
  Action(run.Window(), "FreezeAndMeasure").trigger();
  const QImage onScreen = Widget<PicturePane>(run.Window(), "Image3").Picture();
  ASSERT_NE(run.Open(), nullptr);
  EXPECT_EQ(Widget<MeasureCanvas>(*run.Open(), "MeasureCanvas").Picture(),
            onScreen.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(Widget<QLabel>(*run.Open(), "MeasureScale").text().contains("nominal"));
  Button(run.Window(), "CameraBtn").click();
  EXPECT_FALSE(Action(run.Window(), "FreezeAndMeasure").isEnabled());
}

} // namespace

// A live frame frozen for measuring and the stored picture of the same view (a snapshot taken at
// that moment, downloaded) show the specimen at one scale under one ruler: a pair of features is
// as many micrometres apart in both; and the frozen frame carries no ruler drawn into it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "measure/MeasureCanvas.h"
#include "measure/MeasureWindow.h"
#include "app/PicturePane.h"
#include "scale/PictureScale.h"
#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"

using namespace vexa;
using namespace vexa::test;

namespace {

constexpr const char* kLiveStart = "F8 29 00 00";
constexpr const char* kLiveStop = "F8 2A 00 00";
constexpr uint8_t kZoomCode = 0x0D; // the zoom correction enlarges its stored pictures 1.92 times

double Grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// Correlation of the middle half of `frame` with `stored` sampled at the same places taken
// `scale` times as far from the centre.
double Correlation(const QImage& frame, const QImage& stored, double scale) {
  const double cx = frame.width() / 2.0, cy = frame.height() / 2.0;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  int n = 0;
  for (int y = frame.height() / 4; y < frame.height() * 3 / 4; ++y)
    for (int x = frame.width() / 4; x < frame.width() * 3 / 4; ++x) {
      const int sx = static_cast<int>(std::lround(cx + (x + 0.5 - cx) * scale - 0.5));
      const int sy = static_cast<int>(std::lround(cy + (y + 0.5 - cy) * scale - 0.5));
      if (!stored.valid(sx, sy)) continue;
      const double a = Grey(frame, x, y), b = Grey(stored, sx, sy);
      sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b, ++n;
    }
  const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

struct Match {
  double scale = 0;       // how many times farther apart features are in the stored picture
  double correlation = 0; // how well the pictures match at that scale
};

// The relative scale, from 0.4 to 2.5, at which the stored picture best matches the frame.
Match BestScale(const QImage& frame, const QImage& stored) {
  Match best;
  for (double scale = 0.4; scale <= 2.5; scale += 0.005) {
    const double correlation = Correlation(frame, stored, scale);
    if (correlation > best.correlation) best = {scale, correlation};
  }
  return best;
}

struct Scene : MicroscopeHarness {
  static sim::SimConfig OnePicture() {
    sim::SimConfig config;
    config.pictures = 1;
    return config;
  }
  Scene() : MicroscopeHarness(OnePicture()) { EXPECT_TRUE(Connect()); }

  MainWindow& Window() { return vexa.Window(); }
  MeasureWindow* Open() { return Window().findChild<MeasureWindow*>("MeasureWindow"); }
  uint8_t ShownZoomCode() { return static_cast<uint8_t>(Window().State().shown.liveFrameId >> 24); }
  const FrameRing& Ring() { return *Window().State().rendering.frameRing; }
  // Waits for a frame composed after this call to be on screen.
  bool NextFrameShown() {
    const int composed = Ring().WritePosition();
    return ProcessEventsUntil([&] { return Ring().DisplayPosition() == composed; });
  }
  QImage MeasuredPicture() { return Widget<MeasureCanvas>(*Open(), "MeasureCanvas").Picture(); }
  QString MeasuredScale() { return Widget<QLabel>(*Open(), "MeasureScale").text(); }
  void CloseMeasuring() {
    Open()->close();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Open() == nullptr; }));
  }
};

} // namespace

TEST(LiveAndStoredScale, AFrozenFrameAndTheStoredPictureOfItsViewMeasureAlike) {
  Scene run;
  Widget<QCheckBox>(run.Window(), "CheckBox1").click(); // the ruler on screen
  std::vector<std::string> wire{kLiveStart};
  Button(run.Window(), "CameraBtn").click();
  ASSERT_TRUE(run.WaitForPackets(wire));
  for (int step = 0; step < kZoomCode; ++step) {
    Button(run.Window(), "ZoomInBtn").click();
    wire.insert(wire.end(), {kLiveStop, "F8 48 00 00", kLiveStart});
    ASSERT_TRUE(run.WaitForPackets(wire));
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return run.ShownZoomCode() == kZoomCode; }));
  ASSERT_TRUE(run.NextFrameShown());

  Action(run.Window(), "FreezeAndMeasure").trigger();
  const QImage onScreen = Widget<PicturePane>(run.Window(), "Image3").Picture();
  ASSERT_NE(run.Open(), nullptr);
  const QImage frozen = run.MeasuredPicture();
  const QString frozenScale = run.MeasuredScale();
  run.CloseMeasuring();
  // The screen shows the ruler; the frozen frame is the bare frame under it.
  EXPECT_TRUE(frozen != onScreen.convertToFormat(QImage::Format_RGB32))
      << "the ruler on screen is in the frozen frame";

  // The snapshot of this view, which the microscope stores (the save is declined).
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  Button(run.Window(), "SnapShotBtn").click();
  wire.insert(wire.end(), {kLiveStop, "F8 28 01 00", kLiveStart});
  ASSERT_TRUE(run.WaitForPackets(wire));
  // The window asks about saving once the snapshot has ended.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !run.Window().Snapshot().Busy(); }));
  Button(run.Window(), "CameraBtn").click();
  wire.push_back(kLiveStop);
  ASSERT_TRUE(run.WaitForPackets(wire));
  QPushButton& download = Button(run.Window(), "DownloadBtn");
  ASSERT_TRUE(ProcessEventsUntil([&] { return download.isEnabled(); }));
  const size_t before = run.Boxes().size();
  download.click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  ASSERT_TRUE(run.WaitUntilIdle());
  QTreeWidget& list = Widget<QTreeWidget>(run.Window(), "ListView1");
  ASSERT_EQ(list.topLevelItemCount(), 2);
  ClickRow(list, 1);
  Action(run.Window(), "Measure1").trigger();
  ASSERT_NE(run.Open(), nullptr);
  const QImage stored = run.MeasuredPicture();
  EXPECT_EQ(run.MeasuredScale(), frozenScale);

  const Match match = BestScale(frozen, stored);
  EXPECT_GT(match.correlation, 0.8) << "at scale " << match.scale;
  // Two features 100 pixels apart in the frozen frame, in micrometres in each picture.
  const double micrometresPerPixel = NominalMicrometresPerPanelPixel(kZoomCode).value();
  const double inFrozen = 100 * micrometresPerPixel, inStored = 100 * match.scale * micrometresPerPixel;
  EXPECT_NEAR(inStored, inFrozen, 0.02 * inFrozen) << "scale " << match.scale;
}

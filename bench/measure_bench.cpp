// The measuring window: opening a picture in it (reading, decoding, showing and the first paint)
// against decoding the same JPEG alone, and a repaint of its picture with 200 measurements
// against a repaint of the bare picture.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <string>

#include "measure/MeasureCanvas.h"
#include "measure/MeasureWindow.h"
#include "bench/BenchInputs.h"
#include "measure/MeasurementSidecar.h"
#include "dialogs/Dialogs.h"
#include "os/FileBytes.h"

namespace vexa::bench {
namespace {

constexpr int kMeasurements = 200;

std::string SpecimenFile(int width, int height) {
  const std::string path =
      "/tmp/vexa-bench-measure-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg";
  const Bytes& jpeg = SpecimenJpeg(width, height);
  ReplaceFileBytes(path, std::string(jpeg.begin(), jpeg.end()));
  return path;
}

struct OpenWindow {
  ScriptedDialogs dialogs;
  MeasureWindow window;
  MeasureCanvas& canvas;
  QImage screen;

  explicit OpenWindow(const std::string& path)
      : window(*PictureFromFile(path), dialogs, MeasureTexts(), '.'),
        canvas(*window.findChild<MeasureCanvas*>("MeasureCanvas")) {
    window.resize(1000, 600);
    window.show();
    screen = QImage(canvas.size(), QImage::Format_RGB32);
  }

  void Paint() { canvas.render(&screen); }
};

// The reference: the picture file's JPEG decoded, as opening it decodes it.
void ReferenceDecodePictureFile(benchmark::State& state) {
  const Bytes& jpeg =
      SpecimenJpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    QImage image = QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()));
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(ReferenceDecodePictureFile)->Args({320, 240})->Args({640, 480});

// A picture file opened in the window that is open: read, decoded, its sidecar looked for, fitted,
// the results shown and the first paint of the canvas.
void OpenPictureInMeasureWindow(benchmark::State& state) {
  const std::string path =
      SpecimenFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  OpenWindow open(path);
  for (auto _ : state) {
    open.window.ShowPicture(*PictureFromFile(path));
    open.Paint();
  }
}
BENCHMARK(OpenPictureInMeasureWindow)->Args({320, 240})->Args({640, 480});

// 200 measurements of every kind over a 320 x 240 picture, in the sidecar of the file, so that
// opening it shows them.
void WriteMeasurementsBeside(const std::string& path) {
  SidecarContent content;
  content.pictureWidth = 320;
  content.pictureHeight = 240;
  content.pictureDigest = PictureDigest(*ReadFileBytes(path));
  for (int i = 0; i < kMeasurements; ++i) {
    const double x = 20.5 + (i * 37) % 260, y = 20.5 + (i * 53) % 180;
    const PicturePoint a{x, y}, b{x + 30, y + 10}, c{x + 10, y + 40};
    static constexpr MeasurementKind kKinds[] = {MeasurementKind::Line, MeasurementKind::Circle,
                                                 MeasurementKind::Angle, MeasurementKind::Rectangle,
                                                 MeasurementKind::Count};
    const MeasurementKind kind = kKinds[i % 5];
    std::vector<PicturePoint> points = {a, b, c};
    if (kind == MeasurementKind::Line || kind == MeasurementKind::Rectangle) points.pop_back();
    content.measurements.push_back({kind, points, {}});
  }
  WriteSidecar(SidecarPathOf(path), content);
}

// A repaint that changes nothing of the view (another window uncovering it, the mouse moving).
void RepaintMeasureCanvas(benchmark::State& state) {
  const std::string path = SpecimenFile(320, 240);
  if (state.range(0) > 0) WriteMeasurementsBeside(path);
  OpenWindow open(path);
  if (open.window.Measurements().Size() != state.range(0)) state.SkipWithError("not read back");
  open.Paint(); // the measurements drawn once, as the window shows them
  for (auto _ : state) open.Paint();
  std::remove(SidecarPathOf(path).c_str());
}
BENCHMARK(RepaintMeasureCanvas)->Arg(0)->Arg(kMeasurements);

} // namespace
} // namespace vexa::bench

// Composing live frames with both overlays and rendering stored pictures for every zoom row,
// against decoding the same JPEG alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "bench/BenchInputs.h"
#include "pictures/BmpFile.h"
#include "pictures/PictureDrawing.h"
#include "protocol/Packets.h"
#include "pictures/FrameRing.h"
#include "pictures/JpegCodec.h"
#include "pictures/LiveFrame.h"
#include "pictures/Preview.h"
#include "pictures/RenderAndCache.h"

namespace vexa::bench {
namespace {

constexpr int kZoomRows = 16;

void CountJpegBytes(benchmark::State& state, const Bytes& jpeg) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * jpeg.size()));
}

void ReferenceDecodeJpeg(benchmark::State& state) {
  const Bytes& jpeg =
      SpecimenJpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QImage bitmap;
  for (auto _ : state) {
    if (!DecodeJpegBytes(bitmap, jpeg.data(), jpeg.size())) state.SkipWithError("no decode");
    benchmark::DoNotOptimize(bitmap.constBits());
  }
  CountJpegBytes(state, jpeg);
}
BENCHMARK(ReferenceDecodeJpeg)->Args({320, 240})->Args({640, 480});

void ComposeLiveFrameBothOverlays(benchmark::State& state) {
  const Bytes& jpeg =
      SpecimenJpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  static FrameRing ring;
  std::atomic<uint32_t> current{0};
  std::atomic<bool> magnification{true}, ruler{true};
  LiveFrameLinks links{ring, current, magnification, ruler, '.', {}};
  const uint32_t id = MakePictureId(1, 0x25);
  for (auto _ : state) {
    if (!ComposeLiveFrame(links, id, jpeg.data(), static_cast<uint32_t>(jpeg.size())))
      state.SkipWithError("frame dropped");
  }
  CountJpegBytes(state, jpeg);
}
BENCHMARK(ComposeLiveFrameBothOverlays)->Args({320, 240})->Args({640, 480});

// As in the program, each picture's cache file is new: the folder holds no file of that name.
const std::string cachePath = "/tmp/vexa-bench-cache.bmp";

void RemoveCacheFile(benchmark::State& state) {
  state.PauseTiming();
  std::remove(cachePath.c_str());
  state.ResumeTiming();
}

// A view that only takes note of what it is told.
class NullPreviewView : public PreviewView {
public:
  void PreviewChanged() override { ++changes; }
  void SetPreviewGeometry(const ImageGeometry& geometry) override { last = geometry; }
  int changes = 0;
  ImageGeometry last;
};

void RenderAndCacheZoomRow(benchmark::State& state) {
  const Bytes& jpeg = SpecimenJpeg(kPanelWidth, kPanelHeight);
  const auto zoomCode = static_cast<uint8_t>(state.range(0));
  QImage preview = BlackPicture(kPanelWidth, kPanelHeight);
  NullPreviewView view;
  RenderScratch scratch; // as the program keeps it
  for (auto _ : state) {
    RemoveCacheFile(state);
    const RenderResult result =
        RenderAndCache(jpeg, MakePictureId(1, zoomCode), preview, view, cachePath, scratch);
    if (!result.ok) state.SkipWithError(result.error.c_str());
  }
  CountJpegBytes(state, jpeg);
}
BENCHMARK(RenderAndCacheZoomRow)->DenseRange(0, kZoomRows - 1);

// The two stages of RenderAndCache after the decode, for the zoom row with the largest crop.
QImage DecodedSpecimen(benchmark::State& state) {
  QImage picture;
  const Bytes& jpeg = SpecimenJpeg(kPanelWidth, kPanelHeight);
  if (!DecodeJpegBytes(picture, jpeg.data(), jpeg.size())) state.SkipWithError("no decode");
  return picture;
}

void RenderStageZoomedPanelView(benchmark::State& state) {
  const QImage preview = DecodedSpecimen(state);
  const ImageGeometry geometry = ZoomGeometry(kZoomRows - 1);
  QImage panel = BlackPicture(kPanelWidth, kPanelHeight);
  for (auto _ : state) {
    DrawZoomedPanelView(preview, geometry, panel);
    benchmark::DoNotOptimize(panel.constBits());
  }
}
BENCHMARK(RenderStageZoomedPanelView);

void RenderStageWriteCacheFile(benchmark::State& state) {
  const QImage panel = DecodedSpecimen(state);
  for (auto _ : state) {
    RemoveCacheFile(state);
    if (!WriteBmp24(panel, cachePath)) state.SkipWithError("not written");
  }
}
BENCHMARK(RenderStageWriteCacheFile);

} // namespace
} // namespace vexa::bench

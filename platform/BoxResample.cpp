/*
 * Resamples a source rectangle onto a target rectangle with an exact box filter, in two passes.
 * For each axis, AxisWeights works out which source pixels each visible target pixel overlaps and
 * by how much. SumColumns applies the column weights to every source row that the row weights
 * touch. BoxResample then combines those row sums using the row weights, and WriteRow divides by
 * the source area, rounding to nearest.
 */
#include "platform/BoxResample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/PixelAccess.h"

namespace vexa {
namespace {

struct Tap {
  int source;       // source index, already limited to the source's extent
  uint32_t weight;  // overlap in units of 1/targetLength of a source pixel
};

struct Span {
  int firstTap;
  int tapCount;
};

// The source pixels under each target pixel of one axis. Target pixel t of targetLength covers
// [t*sourceLength, (t+1)*sourceLength) and source pixel k covers [k*targetLength,
// (k+1)*targetLength), so every overlap is a whole number and the weights of one target pixel
// add up to sourceLength.
class AxisWeights {
public:
  // Example with sourceLength 3 and targetLength 2: target 0 covers [0,3), meeting source 0 on
  // [0,2) and source 1 on [2,3), giving weights 2 and 1; target 1 covers [3,6), giving weights 1
  // and 2.
  AxisWeights(int sourceStart, int sourceLength, int sourceLimit, int targetLength,
              int firstTarget, int endTarget) {
    spans_.reserve(std::max(endTarget - firstTarget, 0));
    for (int t = firstTarget; t < endTarget; ++t) {
      const int64_t begin = int64_t(t) * sourceLength;
      const int64_t end = begin + sourceLength;
      // first and last are the source pixels that hold the first and last unit of the span; using
      // end - 1 keeps a span that ends exactly on a pixel boundary from taking in the next pixel.
      const int first = static_cast<int>(begin / targetLength);
      const int last = static_cast<int>((end - 1) / targetLength);
      spans_.push_back({static_cast<int>(taps_.size()), last - first + 1});
      for (int k = first; k <= last; ++k) {
        const int64_t overlap = std::min(int64_t(k + 1) * targetLength, end) -
                                std::max(int64_t(k) * targetLength, begin);
        // Clamping after adding sourceStart repeats the edge pixel when sourceRect reaches past
        // the source. first never decreases as t grows, and clamping keeps that order, so sources
        // rise through taps_; MinSource and MaxSource rely on this.
        taps_.push_back({std::clamp(sourceStart + k, 0, sourceLimit - 1),
                         static_cast<uint32_t>(overlap)});
      }
    }
  }
  const std::vector<Span>& Spans() const { return spans_; }
  const Tap* Taps(const Span& span) const { return taps_.data() + span.firstTap; }
  // Lowest and highest source index any target pixel reads.
  int MinSource() const { return taps_.empty() ? 0 : taps_.front().source; }
  int MaxSource() const { return taps_.empty() ? -1 : taps_.back().source; }

private:
  std::vector<Span> spans_;
  std::vector<Tap> taps_;
};

// Horizontal pass: for each source row in use, the weighted channel sums of every target column.
std::vector<uint32_t> SumColumns(const QImage& source, const AxisWeights& columns, int firstRow,
                                 int lastRow) {
  const auto& spans = columns.Spans();
  const size_t rowLength = spans.size() * 3;
  std::vector<uint32_t> sums(rowLength * static_cast<size_t>(lastRow - firstRow + 1));
  for (int y = firstRow; y <= lastRow; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
    uint32_t* out = sums.data() + rowLength * static_cast<size_t>(y - firstRow);
    for (const Span& span : spans) {
      uint32_t r = 0, g = 0, b = 0;
      const Tap* tap = columns.Taps(span);
      for (int i = 0; i < span.tapCount; ++i) {
        const uint32_t pixel = in[tap[i].source];
        // A channel sum is at most 255 times the weights' total, which is the source width, so it
        // fits in 32 bits for widths below about 16 million.
        r += tap[i].weight * ((pixel >> 16) & 0xFF);
        g += tap[i].weight * ((pixel >> 8) & 0xFF);
        b += tap[i].weight * (pixel & 0xFF);
      }
      *out++ = r;
      *out++ = g;
      *out++ = b;
    }
  }
  return sums;
}

void WriteRow(QImage& target, int y, int firstX, const std::vector<uint64_t>& sums,
              uint64_t total) {
  const size_t columns = sums.size() / 3;
  const uint64_t half = total / 2;
  // A target pixel's column weights add up to the source width and its row weights to the source
  // height, so total is their product and sum / total is the mean. Adding half rounds to nearest:
  // 7 over total 2 gives (7 + 1) / 2 = 4.
  auto channel = [&](size_t i) { return static_cast<uint32_t>((sums[i] + half) / total); };
  // Any target format other than RGB888 is written as 32-bit pixels with full alpha.
  if (target.format() == QImage::Format_RGB888) {
    Rgb888* out = reinterpret_cast<Rgb888*>(target.scanLine(y)) + firstX;
    for (size_t c = 0; c < columns; ++c)
      out[c] = {static_cast<uint8_t>(channel(3 * c)), static_cast<uint8_t>(channel(3 * c + 1)),
                static_cast<uint8_t>(channel(3 * c + 2))};
    return;
  }
  uint32_t* out = reinterpret_cast<uint32_t*>(target.scanLine(y)) + firstX;
  for (size_t c = 0; c < columns; ++c)
    out[c] = 0xFF000000u | (channel(3 * c) << 16) | (channel(3 * c + 1) << 8) | channel(3 * c + 2);
}

} // namespace

void BoxResample(QImage& target, const TRect& dest, const QImage& source,
                 const TRect& sourceRect) {
  const TRect visible = ClipTo(target, dest);
  if (IsEmpty(visible) || IsEmpty(dest) || IsEmpty(sourceRect) || source.isNull()) return;
  const QImage rgb = source.format() == QImage::Format_RGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
  const AxisWeights columns(sourceRect.left, sourceRect.Width(), rgb.width(), dest.Width(),
                            visible.left - dest.left, visible.right - dest.left);
  const AxisWeights rows(sourceRect.top, sourceRect.Height(), rgb.height(), dest.Height(),
                         visible.top - dest.top, visible.bottom - dest.top);
  const int firstRow = rows.MinSource();
  // Only the source rows between the lowest and highest ones read by the visible rows are summed.
  const std::vector<uint32_t> columnSums = SumColumns(rgb, columns, firstRow, rows.MaxSource());
  const size_t rowLength = columns.Spans().size() * 3;
  const uint64_t total = uint64_t(sourceRect.Width()) * uint64_t(sourceRect.Height());
  std::vector<uint64_t> sums(rowLength);
  int y = visible.top;
  for (const Span& span : rows.Spans()) {
    std::fill(sums.begin(), sums.end(), 0);
    const Tap* tap = rows.Taps(span);
    for (int i = 0; i < span.tapCount; ++i) {
      // Row taps hold absolute source rows; subtracting firstRow finds each row's place in
      // columnSums.
      const uint32_t* in = columnSums.data() + rowLength * static_cast<size_t>(tap[i].source - firstRow);
      for (size_t c = 0; c < rowLength; ++c) sums[c] += uint64_t(tap[i].weight) * in[c];
    }
    WriteRow(target, y++, visible.left, sums, total);
  }
}

} // namespace vexa

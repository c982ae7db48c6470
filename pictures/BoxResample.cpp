#include "pictures/BoxResample.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace vexa {
namespace {

// The source pixels under each target pixel of one axis. Target pixel t of targetLength covers
// [t*sourceLength, (t+1)*sourceLength) and source pixel k covers [k*targetLength,
// (k+1)*targetLength), so every overlap is a whole number and the weights of one target pixel
// add up to sourceLength. Every target pixel gets the same number of taps, the most any of them
// needs; the missing ones repeat its last source pixel with weight 0.
class AxisWeights {
public:
  AxisWeights(int sourceStart, int sourceLength, int sourceLimit, int targetLength, int firstTarget,
              int endTarget)
      : targets_(std::max(endTarget - firstTarget, 0)) {
    for (int t = firstTarget; t < endTarget; ++t) {
      const Range range = RangeOf(t, sourceLength, targetLength);
      tapsPerTarget_ = std::max(tapsPerTarget_, range.last - range.first + 1);
    }
    sources_.reserve(static_cast<size_t>(targets_ * tapsPerTarget_));
    weights_.reserve(sources_.capacity());
    for (int t = firstTarget; t < endTarget; ++t) {
      const Range range = RangeOf(t, sourceLength, targetLength);
      const int64_t begin = int64_t(t) * sourceLength, end = begin + sourceLength;
      for (int j = 0; j < tapsPerTarget_; ++j) {
        const int k = std::min(range.first + j, range.last);
        const int64_t overlap = k < range.first + j
                                    ? 0
                                    : std::min(int64_t(k + 1) * targetLength, end) -
                                          std::max(int64_t(k) * targetLength, begin);
        sources_.push_back(std::clamp(sourceStart + k, 0, sourceLimit - 1));
        weights_.push_back(static_cast<uint32_t>(overlap));
      }
    }
  }

  int Targets() const { return targets_; }
  int TapsPerTarget() const { return tapsPerTarget_; }
  // The taps of target i (counted from the first target asked for).
  const int* Sources(int i) const { return sources_.data() + size_t(i) * tapsPerTarget_; }
  const uint32_t* Weights(int i) const { return weights_.data() + size_t(i) * tapsPerTarget_; }

private:
  struct Range {
    int first, last;
  };
  static Range RangeOf(int t, int sourceLength, int targetLength) {
    const int64_t begin = int64_t(t) * sourceLength, end = begin + sourceLength;
    return {static_cast<int>(begin / targetLength), static_cast<int>((end - 1) / targetLength)};
  }

  int targets_;
  int tapsPerTarget_ = 1;
  std::vector<int> sources_;
  std::vector<uint32_t> weights_;
};

// Horizontal pass of one source row: the weighted channel sums of every target column. kTaps is
// the columns' tap count, or 0 when it is only known at run time.
template <int kTaps>
void SumRowOf(const uint32_t* in, const AxisWeights& columns, uint32_t* out) {
  const int taps = kTaps > 0 ? kTaps : columns.TapsPerTarget();
  for (int c = 0; c < columns.Targets(); ++c) {
    const int* source = columns.Sources(c);
    const uint32_t* weight = columns.Weights(c);
    uint32_t r = 0, g = 0, b = 0;
    for (int j = 0; j < taps; ++j) {
      const uint32_t pixel = in[source[j]];
      r += weight[j] * ((pixel >> 16) & 0xFF);
      g += weight[j] * ((pixel >> 8) & 0xFF);
      b += weight[j] * (pixel & 0xFF);
    }
    *out++ = r;
    *out++ = g;
    *out++ = b;
  }
}

void SumRow(const uint32_t* in, const AxisWeights& columns, uint32_t* out) {
  switch (columns.TapsPerTarget()) {
    case 1: return SumRowOf<1>(in, columns, out);
    case 2: return SumRowOf<2>(in, columns, out);
    case 3: return SumRowOf<3>(in, columns, out);
    default: return SumRowOf<0>(in, columns, out);
  }
}

// The horizontal sums of the source rows that target rows read. Target rows read source rows in
// non-decreasing order, each a run of at most TapsPerTarget consecutive rows, so a row kept in
// slot row % slots is summed once and stays until the rows have moved past it.
class SummedRows {
public:
  SummedRows(const QImage& source, const AxisWeights& columns, int slotCount)
      : source_(source),
        columns_(columns),
        rowLength_(size_t(columns.Targets()) * 3),
        slots_(slotCount),
        tags_(static_cast<size_t>(slotCount), -1),
        sums_(rowLength_ * static_cast<size_t>(slotCount)) {}

  size_t RowLength() const { return rowLength_; }

  const uint32_t* Row(int y) {
    const size_t slot = static_cast<size_t>(y % slots_);
    uint32_t* row = sums_.data() + rowLength_ * slot;
    if (tags_[slot] != y) {
      SumRow(reinterpret_cast<const uint32_t*>(source_.constScanLine(y)), columns_, row);
      tags_[slot] = y;
    }
    return row;
  }

private:
  const QImage& source_;
  const AxisWeights& columns_;
  size_t rowLength_;
  int slots_;
  std::vector<int> tags_;
  std::vector<uint32_t> sums_;
};

// A channel is sum / total rounded to nearest, halves up, where sum is at most 255 * total. A
// division per channel would dominate the whole resample, so the quotient is taken by
// multiplication, exactly:
// - total below 2^22 (sums in 32 bits): with total < 2^b, s = 8 + 2b and M = ceil(2^s / total),
//   M < 2^32 and the product's error (sum + half) * (M - 2^s / total) / 2^s stays below
//   2^8 * total / 2^s < 1 / total, so it cannot reach the next whole number;
// - larger totals (sums in 64 bits): a floating-point estimate, corrected by one step.
class SmallTotalChannel {
public:
  using Sum = uint32_t;
  static constexpr uint64_t kLimit = uint64_t(1) << 22;
  explicit SmallTotalChannel(uint64_t total)
      : half_(static_cast<uint32_t>(total / 2)),
        shift_(8 + 2 * static_cast<int>(std::bit_width(total))),
        multiplier_(static_cast<uint32_t>(((uint64_t(1) << shift_) + total - 1) / total)) {}
  uint32_t operator()(Sum sum) const {
    return static_cast<uint32_t>((uint64_t(sum + half_) * multiplier_) >> shift_);
  }

private:
  uint32_t half_;
  int shift_;
  uint32_t multiplier_;
};

class LargeTotalChannel {
public:
  using Sum = uint64_t;
  explicit LargeTotalChannel(uint64_t total)
      : total_(total), half_(total / 2), inverse_(1.0 / static_cast<double>(total)) {}
  uint32_t operator()(Sum sum) const {
    const uint64_t n = sum + half_;
    auto q = static_cast<uint64_t>(static_cast<int64_t>(static_cast<double>(n) * inverse_));
    if (q * total_ > n) --q;
    else if ((q + 1) * total_ <= n) ++q;
    return static_cast<uint32_t>(q);
  }

private:
  uint64_t total_, half_;
  double inverse_;
};

template <typename Sum, typename Channel>
void WriteRow(QImage& target, int y, int firstX, const std::vector<Sum>& sums,
              const Channel& channel) {
  const size_t columns = sums.size() / 3;
  const Sum* in = sums.data();
  if (target.format() == QImage::Format_RGB888) { // red, green, blue
    uint8_t* out = target.scanLine(y) + size_t(firstX) * 3;
    for (size_t c = 0; c < columns; ++c, in += 3, out += 3) {
      out[0] = static_cast<uint8_t>(channel(in[0]));
      out[1] = static_cast<uint8_t>(channel(in[1]));
      out[2] = static_cast<uint8_t>(channel(in[2]));
    }
    return;
  }
  uint32_t* out = reinterpret_cast<uint32_t*>(target.scanLine(y)) + firstX;
  for (size_t c = 0; c < columns; ++c, in += 3)
    out[c] = 0xFF000000u | (channel(in[0]) << 16) | (channel(in[1]) << 8) | channel(in[2]);
}

// Vertical pass: each target row the weighted sum of the summed source rows under it.
template <typename Channel>
void ResampleRows(QImage& target, const QRect& visible, const AxisWeights& rows, SummedRows& summed,
                  const Channel& channel) {
  using Sum = typename Channel::Sum;
  const size_t rowLength = summed.RowLength();
  std::vector<Sum> sums(rowLength);
  for (int i = 0; i < rows.Targets(); ++i) {
    const int* source = rows.Sources(i);
    const uint32_t* weight = rows.Weights(i);
    const uint32_t* first = summed.Row(source[0]);
    for (size_t c = 0; c < rowLength; ++c) sums[c] = Sum(weight[0]) * first[c];
    for (int j = 1; j < rows.TapsPerTarget(); ++j) {
      if (weight[j] == 0) continue;
      const uint32_t* in = summed.Row(source[j]);
      for (size_t c = 0; c < rowLength; ++c) sums[c] += Sum(weight[j]) * in[c];
    }
    WriteRow(target, visible.y() + i, visible.x(), sums, channel);
  }
}

// The common case (a source below 2^22 pixels) once more for processors with AVX2: the same code,
// which the compiler then vectorises twice as wide. Everything it calls is inlined into it.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
__attribute__((target("avx2"), flatten)) void ResampleRowsWide(QImage& target, const QRect& visible,
                                                               const AxisWeights& rows,
                                                               SummedRows& summed,
                                                               const SmallTotalChannel& channel) {
  ResampleRows(target, visible, rows, summed, channel);
}

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
void ResampleRowsWide(QImage&, const QRect&, const AxisWeights&, SummedRows&,
                      const SmallTotalChannel&) {}
bool HasWideVectors() { return false; }
#endif

} // namespace

void BoxResample(QImage& target, const QRect& dest, const QImage& source, const QRect& sourceRect) {
  const QRect visible = dest.intersected(target.rect());
  if (visible.isEmpty() || dest.isEmpty() || sourceRect.isEmpty() || source.isNull()) return;
  const QImage rgb = source.format() == QImage::Format_RGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
  const int firstColumn = visible.x() - dest.x(), firstRow = visible.y() - dest.y();
  const AxisWeights columns(sourceRect.x(), sourceRect.width(), rgb.width(), dest.width(),
                            firstColumn, firstColumn + visible.width());
  const AxisWeights rows(sourceRect.y(), sourceRect.height(), rgb.height(), dest.height(), firstRow,
                         firstRow + visible.height());
  SummedRows summed(rgb, columns, rows.TapsPerTarget());
  const uint64_t total = uint64_t(sourceRect.width()) * uint64_t(sourceRect.height());
  if (total >= SmallTotalChannel::kLimit)
    ResampleRows(target, visible, rows, summed, LargeTotalChannel(total));
  else if (HasWideVectors())
    ResampleRowsWide(target, visible, rows, summed, SmallTotalChannel(total));
  else ResampleRows(target, visible, rows, summed, SmallTotalChannel(total));
}

} // namespace vexa

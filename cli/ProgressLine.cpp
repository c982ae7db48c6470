/*
 * Draws one progress line in place on standard error and formats its transfer figures. Begin
 * resets the start time and the redraw time. Show redraws at most once per period and pads the
 * line with spaces to cover a longer earlier line. Clear blanks the line so that later output
 * starts at column zero.
 */
#include "cli/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexa::cli {
namespace {

// 200 ms gives at most five redraws a second.
constexpr auto kRedrawPeriod = std::chrono::milliseconds(200);

std::string Kilobytes(double bytes) {
  char text[32];
  // Divides by 1000, not 1024: 24600 bytes prints "24.6".
  std::snprintf(text, sizeof text, "%.1f", bytes / 1000.0);
  return text;
}

std::string MinutesAndSeconds(double seconds) {
  // Rounds to whole seconds first: 73.6 s becomes 74 and prints "1:14".
  const long whole = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

} // namespace

std::string TransferFigures(uint64_t done, uint64_t total, double seconds) {
  std::string figures =
      Kilobytes(static_cast<double>(done)) + " of " + Kilobytes(static_cast<double>(total)) + " KB";
  // With no elapsed time or nothing done there is no rate, and no division by a zero rate.
  if (seconds <= 0 || done == 0) return figures;
  const double rate = static_cast<double>(done) / seconds;
  figures += "  " + Kilobytes(rate) + " KB/s";
  // Example: done 24600, total 166000 after 2.2 s gives a rate of about 11182 B/s, shown as "11.2
  // KB/s"; 141400 bytes at that rate take 12.6 s, shown as "0:13 left".
  if (done < total)
    figures += "  " + MinutesAndSeconds(static_cast<double>(total - done) / rate) + " left";
  return figures;
}

void ProgressLine::Begin(uint64_t total) {
  total_ = total;
  start_ = Clock::now();
  // Resetting shown_ to the epoch lets the first Show after Begin draw at once.
  shown_ = {};
}

void ProgressLine::Show(const std::string& what, uint64_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - shown_ < kRedrawPeriod) return;
  shown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // done is clamped to total, so the line never shows more done than the whole.
  const std::string line = what + "  " + TransferFigures(std::min(done, total_), total_, seconds);
  // Example: an earlier line of 40 characters followed by one of 35 adds 5 spaces to erase the
  // leftover tail.
  err_ << '\r' << line << std::string(width_ > line.size() ? width_ - line.size() : 0, ' ')
       << std::flush;
  width_ = line.size();
}

void ProgressLine::Clear() {
  if (!enabled_ || width_ == 0) return;
  // Spaces over the whole width, then a return, leave the cursor at the start of an empty line.
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

} // namespace vexa::cli

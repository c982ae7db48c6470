#pragma once
// One line of progress on standard error, redrawn in place, for a person at a terminal.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace vexa::cli {

class ProgressLine {
public:
  // Shows nothing unless enabled (standard error is a terminal and --quiet was not given).
  ProgressLine(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Begins a transfer of about total bytes.
  void Begin(uint64_t total);
  // "<what>  <done> of <total>  <rate>  <time> left", at most five times a second.
  void Show(const std::string& what, uint64_t done);
  // Removes the line, so that what is written next starts on a clean line.
  void Clear();

private:
  using Clock = std::chrono::steady_clock;

  std::ostream& err_;
  bool enabled_;
  uint64_t total_ = 0;
  Clock::time_point start_{};
  Clock::time_point shown_{};
  size_t width_ = 0;
};

// The figures of a transfer: "24.6 of 166.0 KB  11.2 KB/s  0:13 left".
std::string TransferFigures(uint64_t done, uint64_t total, double seconds);

} // namespace vexa::cli

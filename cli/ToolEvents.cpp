#include "cli/ToolEvents.h"

#include <algorithm>
#include <map>

namespace vexa::cli {

void ToolEvents::ScanEnded(const ScanReport& report) {
  std::lock_guard<std::mutex> hold(mutex_);
  scan_ = report;
}

ScanReport ToolEvents::Scan() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return scan_;
}

void ToolEvents::PicturesListed(const std::vector<PictureEntry>& entries) {
  std::lock_guard<std::mutex> hold(mutex_);
  entries_ = entries;
}

void ToolEvents::PictureReceived(int row, bool arrived) {
  std::function<void(int, bool)> handler;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    handler = pictureHandler_;
  }
  if (handler) handler(row, arrived);
}

void ToolEvents::PictureDeleted(int row, uint32_t) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (entries_ && row >= 0 && row < static_cast<int>(entries_->size()))
    entries_->erase(entries_->begin() + row);
}

void ToolEvents::Notice(const NoticeText& text, NoticeKind kind) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (kind == NoticeKind::Error) errors_.push_back(EnglishText(text));
  else informed_.push_back(text.message);
}

// Live frames are counted, never shown.
bool ToolEvents::LiveFrame(uint32_t, const uint8_t*, uint32_t) {
  ++liveFrames;
  return false;
}

std::optional<std::vector<PictureEntry>> ToolEvents::Entries() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return entries_;
}

std::vector<std::string> ToolEvents::Errors() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return errors_;
}

bool ToolEvents::Informed(int message) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return std::find(informed_.begin(), informed_.end(), message) != informed_.end();
}

void ToolEvents::OnPictureReceived(std::function<void(int, bool)> handler) {
  std::lock_guard<std::mutex> hold(mutex_);
  pictureHandler_ = std::move(handler);
}

std::string EnglishText(const NoticeText& text) {
  static const std::map<int, std::string> kMessages{
      {8, "There are no pictures."},
      {9, "The picture list did not arrive from the microscope."},
      {12, "Upload finished."},
      {14, "Microscope connected."},
      {15, "No microscope found. Check the USB cable and that the microscope is switched on."}};
  if (text.message == 0) return text.fixed;
  const auto found = kMessages.find(text.message);
  return found != kMessages.end() ? found->second : "Message " + std::to_string(text.message);
}

} // namespace vexa::cli

#include "cli/ToolEvents.h"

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

std::optional<std::vector<PictureEntry>> ToolEvents::Entries() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return entries_;
}

void ToolEvents::PictureArrived(uint32_t pictureId, SharedBytes jpeg) {
  HandPicture(pictureId, std::move(jpeg));
}

void ToolEvents::PictureMissing(uint32_t pictureId) { HandPicture(pictureId, nullptr); }

void ToolEvents::HandPicture(uint32_t pictureId, SharedBytes jpeg) {
  std::function<void(uint32_t, SharedBytes)> handler;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    handler = pictureHandler_;
  }
  if (handler) handler(pictureId, std::move(jpeg));
}

void ToolEvents::OnPicture(std::function<void(uint32_t, SharedBytes)> handler) {
  std::lock_guard<std::mutex> hold(mutex_);
  pictureHandler_ = std::move(handler);
}

// Live frames are counted, never shown.
bool ToolEvents::LiveFrame(uint32_t, const uint8_t*, uint32_t) {
  ++liveFrames;
  return false;
}

void ToolEvents::SnapshotTaken(SharedBytes jpeg) {
  std::lock_guard<std::mutex> hold(mutex_);
  snapshot_ = std::move(jpeg);
}

SharedBytes ToolEvents::Snapshot() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return snapshot_;
}

} // namespace vexa::cli

/*
 * Keeps what the session reports for the command that waits on it. Each callback stores its value,
 * under mutex_ where it is not atomic, and then calls Changed, which bumps told_ under a separate
 * mutex and wakes WaitForNews. Because the wait compares told_ with seen_, news that arrives
 * between a command's look and its wait still ends the wait at once. Picture callbacks go to the
 * handler set through OnPicture.
 */
#include "cli/ToolEvents.h"

namespace vexa::cli {

void ToolEvents::Changed() {
  {
    std::scoped_lock hold(newsMutex_);
    // A counter rather than a flag, so several events before one wait still count as news.
    ++told_;
  }
  news_.notify_all();
}

void ToolEvents::WaitForNews(std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> lock(newsMutex_);
  // Returns at once when news is already pending; the predicate also absorbs spurious wakeups.
  news_.wait_until(lock, until, [this] { return told_ != seen_; });
  // Set on timeout as well, so everything told so far counts as seen.
  seen_ = told_;
}

void ToolEvents::ScanEnded(const ScanReport& report) {
  {
    std::scoped_lock hold(mutex_);
    scan_ = report;
  }
  // The report is stored before Changed, so a woken command reads the new one.
  Changed();
}

ScanReport ToolEvents::Scan() const {
  std::scoped_lock hold(mutex_);
  return scan_;
}

void ToolEvents::PicturesListed(const std::vector<PictureEntry>& entries) {
  {
    std::scoped_lock hold(mutex_);
    entries_ = entries;
  }
  Changed();
}

std::optional<std::vector<PictureEntry>> ToolEvents::Entries() const {
  std::scoped_lock hold(mutex_);
  return entries_;
}

void ToolEvents::PictureArrived(uint32_t pictureId, SharedBytes jpeg) {
  HandPicture(pictureId, std::move(jpeg));
}

void ToolEvents::PictureMissing(uint32_t pictureId) { HandPicture(pictureId, nullptr); }

void ToolEvents::HandPicture(uint32_t pictureId, SharedBytes jpeg) {
  std::function<void(uint32_t, SharedBytes)> handler;
  {
    std::scoped_lock hold(mutex_);
    // The handler is copied under the lock and called outside it: calling OnPicture or a getter
    // from inside the handler would otherwise relock the non-recursive mutex_.
    handler = pictureHandler_;
  }
  if (handler) handler(pictureId, std::move(jpeg));
  // Changed comes after the handler, so the woken command sees what the handler did.
  Changed();
}

void ToolEvents::OnPicture(std::function<void(uint32_t, SharedBytes)> handler) {
  std::scoped_lock hold(mutex_);
  pictureHandler_ = std::move(handler);
}

// Live frames are counted, never shown.
bool ToolEvents::LiveFrame(uint32_t, const uint8_t*, uint32_t) {
  // Frames are only counted; their bytes are not kept.
  ++liveFrames;
  Changed();
  return false;
}

void ToolEvents::SnapshotTaken(SharedBytes jpeg) {
  {
    std::scoped_lock hold(mutex_);
    snapshot_ = std::move(jpeg);
  }
  Changed();
}

SharedBytes ToolEvents::Snapshot() const {
  std::scoped_lock hold(mutex_);
  return snapshot_;
}

} // namespace vexa::cli

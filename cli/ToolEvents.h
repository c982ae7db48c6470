#pragma once
// What the session tells vexa-cli, kept for the command that waits on it; every event wakes that
// wait. The snapshot is always kept; the pictures of a download are handed to the command as each
// one's wait ends.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/SessionEvents.h"

namespace vexa::cli {

class ToolEvents : public SessionEvents {
public:
  void ProgressChanged(int value) override { Told(progress, value); }
  void Connected(const std::string&) override { Told(connected, true); }
  void ScanEnded(const ScanReport& report) override;
  void PicturesListed(const std::vector<PictureEntry>& entries) override;
  void ListDidNotArrive() override { Changed(); }
  void NothingToDownload() override { Changed(); }
  void DownloadBegan() override { Changed(); }
  void PictureArrived(uint32_t pictureId, SharedBytes jpeg) override;
  void PictureMissing(uint32_t pictureId) override;
  void DownloadFinished() override { Told(downloadFinished, true); }
  void PictureDeleted(uint32_t) override { Changed(); }
  void AllPicturesDeleted(const std::vector<uint32_t>&) override { Told(allDeleted, true); }
  void LiveViewBegan() override { Changed(); }
  bool LiveFrame(uint32_t, const uint8_t*, uint32_t) override;
  void SnapshotBegan() override { Changed(); }
  void SnapshotTaken(SharedBytes jpeg) override;
  // The counter names saved snapshots; vexa-cli writes to the file it was given.
  void SnapshotCounterFull() override { Changed(); }
  // vexa-cli writes the snapshot to the file it was given.
  void SnapshotNamed(const std::string&) override { Changed(); }
  void SnapshotEnded() override { Changed(); }
  void UploadSent() override { Told(uploadSent, true); }
  void UploadEnded() override { Changed(); }
  void MemoryFull() override { Told(memoryFull, true); }
  void DeviceLost() override { Told(lost, true); }
  void CommandsSettled() override { Changed(); }

  // Waits until something is told or until passes; what was told since the last wait ended
  // counts, so that nothing told between a look and the wait is missed.
  void WaitForNews(std::chrono::steady_clock::time_point until);

  // What the last connect found on its ports; empty before one has ended.
  ScanReport Scan() const;
  // The entries of the last listing; nothing before one arrived.
  std::optional<std::vector<PictureEntry>> Entries() const;
  // The picture of the last snapshot; nullptr when none arrived.
  SharedBytes Snapshot() const;
  // Called on the session's command thread for each picture of a download: its bytes, or
  // nullptr when it did not arrive.
  void OnPicture(std::function<void(uint32_t pictureId, SharedBytes jpeg)> handler);

  std::atomic<int> progress{0};
  std::atomic<bool> connected{false};
  std::atomic<bool> downloadFinished{false};
  std::atomic<bool> allDeleted{false};
  std::atomic<bool> uploadSent{false};
  std::atomic<bool> memoryFull{false};
  std::atomic<bool> lost{false};
  std::atomic<int> liveFrames{0};

private:
  void HandPicture(uint32_t pictureId, SharedBytes jpeg);
  // Something was told: the waiting command looks again.
  void Changed();
  template <typename T, typename V>
  void Told(std::atomic<T>& value, V told) {
    value = told;
    Changed();
  }

  mutable std::mutex mutex_; // guards the members below
  ScanReport scan_;
  std::optional<std::vector<PictureEntry>> entries_;
  SharedBytes snapshot_;
  std::function<void(uint32_t, SharedBytes)> pictureHandler_;
  std::mutex newsMutex_; // guards told_ and seen_
  std::condition_variable news_;
  uint64_t told_ = 0;
  uint64_t seen_ = 0;
};

} // namespace vexa::cli

#pragma once
// What the session tells vexa-cli, kept for the command that waits on it. The snapshot's
// question is answered yes; the pictures of a download are handed to the command as each one's
// wait ends.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/SessionEvents.h"

namespace vexa::cli {

class ToolEvents : public SessionEvents {
public:
  void ProgressChanged(int value) override { progress = value; }
  void Connected(const std::string&) override { connected = true; }
  void ScanEnded(const ScanReport& report) override;
  void PicturesListed(const std::vector<PictureEntry>& entries) override;
  void ListDidNotArrive() override {}
  void NothingToDownload() override {}
  void DownloadBegan() override {}
  void PictureArrived(uint32_t pictureId, SharedBytes jpeg) override;
  void PictureMissing(uint32_t pictureId) override;
  void DownloadFinished() override { downloadFinished = true; }
  void PictureDeleted(uint32_t) override {}
  void AllPicturesDeleted(const std::vector<uint32_t>&) override { allDeleted = true; }
  void LiveViewBegan() override {}
  bool LiveFrame(uint32_t, const uint8_t*, uint32_t) override;
  void SnapshotBegan() override {}
  void SnapshotTaken(SharedBytes jpeg) override;
  // The counter names saved snapshots; vexa-cli writes to the file it was given.
  void SnapshotCounterFull() override {}
  void SnapshotEnded() override {}
  void UploadSent() override { uploadSent = true; }
  void UploadEnded() override {}
  void MemoryFull() override { memoryFull = true; }
  void DeviceLost() override { lost = true; }
  bool ConfirmSaveSnapshot() override { return true; }
  // The command writes the snapshot to the file it was given.
  void SaveSnapshotAs(const std::string&) override {}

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

  mutable std::mutex mutex_; // guards the members below
  ScanReport scan_;
  std::optional<std::vector<PictureEntry>> entries_;
  SharedBytes snapshot_;
  std::function<void(uint32_t, SharedBytes)> pictureHandler_;
};

} // namespace vexa::cli

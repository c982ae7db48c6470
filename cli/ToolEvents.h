#pragma once
// What the session tells vexa-cli, kept for the command that waits on it. The questions are
// answered as the command decided beforehand; the pictures of a download are handed to the
// command as each one's wait ends.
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
  void ButtonsChanged(ButtonSet) override {}
  void CameraButtonEnabled(bool) override {}
  void ConnectionChanged(bool value) override { connected = value; }
  void ScanEnded(const ScanReport& report) override;
  void PicturesListed(const std::vector<PictureEntry>& entries) override;
  void PictureReceived(int row, bool arrived) override;
  void DownloadFinished() override { downloadFinished = true; }
  void PictureDeleted(int row, uint32_t pictureId) override;
  void AllPicturesDeleted(const std::vector<uint32_t>&) override { allDeleted = true; }
  void Notice(const NoticeText& text, NoticeKind kind) override;
  void MemoryFull() override { memoryFull = true; }
  void DeviceLost() override { lost = true; }
  bool LiveFrame(uint32_t, const uint8_t*, uint32_t) override;
  bool ConfirmDeletePicture(uint32_t) override { return deleteAnswer; }
  bool ConfirmDeleteAll() override { return deleteAnswer; }
  bool ConfirmSaveSnapshot() override { return true; }
  std::optional<std::string> ChooseSnapshotFile(const std::string&) override { return snapshotFile; }

  // What the last connect found on its ports; empty before one has ended.
  ScanReport Scan() const;
  // The entries of the last listing, less those deleted since; nothing before a listing.
  std::optional<std::vector<PictureEntry>> Entries() const;
  // The error notices so far, in English.
  std::vector<std::string> Errors() const;
  // Information notice number message was given.
  bool Informed(int message) const;
  // Called on the session's command thread for each picture of a download.
  void OnPictureReceived(std::function<void(int row, bool arrived)> handler);

  std::atomic<int> progress{0};
  std::atomic<bool> connected{false};
  std::atomic<bool> downloadFinished{false};
  std::atomic<bool> allDeleted{false};
  std::atomic<bool> memoryFull{false};
  std::atomic<bool> lost{false};
  std::atomic<int> liveFrames{0};
  std::atomic<bool> deleteAnswer{false};
  std::optional<std::string> snapshotFile;  // set before the snapshot is asked for

private:
  mutable std::mutex mutex_;  // guards the members below
  ScanReport scan_;
  std::optional<std::vector<PictureEntry>> entries_;
  std::vector<std::string> errors_;
  std::vector<int> informed_;
  std::function<void(int, bool)> pictureHandler_;
};

// The English text of a session notice.
std::string EnglishText(const NoticeText& text);

} // namespace vexa::cli

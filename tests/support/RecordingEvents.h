#pragma once
// A session client for tests: records every event in order and answers the questions from a
// queue (yes when it is empty). Safe to be told things from the session's threads.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/SessionEvents.h"

namespace vexa::test {

class RecordingEvents : public SessionEvents {
public:
  // sleeps, when given, is read at each progress value (how far the command had got).
  explicit RecordingEvents(const int* sleeps = nullptr) : sleeps_(sleeps) {}

  void ProgressChanged(int value) override {
    Locked([&] {
      progress.push_back(value);
      if (sleeps_) progressAfterSleeps.push_back(*sleeps_);
    });
  }
  void ButtonsChanged(ButtonSet set) override {
    Locked([&] {
      buttons.push_back(set);
      events.push_back(set == ButtonSet::Busy ? "busy" : set == ButtonSet::Ready ? "ready" : "disconnected");
    });
  }
  void CameraButtonEnabled(bool enabled) override {
    Locked([&] {
      cameraEnabled = enabled;
      events.push_back(enabled ? "camera on" : "camera off");
    });
  }
  void ConnectionChanged(bool value) override { Locked([&] { connected = value; }); }
  void ScanEnded(const ScanReport& report) override { Locked([&] { scans.push_back(report); }); }
  void PicturesListed(const std::vector<PictureEntry>& entries) override {
    Locked([&] {
      rows = entries;
      ++listings;
    });
  }
  void PictureReceived(int row, bool arrived) override {
    Locked([&] { received.emplace_back(row, arrived); });
  }
  void DownloadFinished() override { Locked([&] { downloadFinished = true; }); }
  void PictureDeleted(int row, uint32_t pictureId) override {
    Locked([&] {
      if (row >= 0 && row < static_cast<int>(rows.size())) rows.erase(rows.begin() + row);
      deletedIds.push_back(pictureId);
    });
  }
  void AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) override {
    Locked([&] {
      rows.clear();
      allDeleted = downloadedIds;
    });
  }
  void Notice(const NoticeText& text, NoticeKind kind) override {
    Locked([&] {
      notices.push_back(text.message ? "Message " + std::to_string(text.message) : text.fixed);
      noticeKinds.push_back(kind);
    });
  }
  void MemoryFull() override { Locked([&] { ++memoryFull; }); }
  void DeviceLost() override { Locked([&] { ++lost; }); }
  bool LiveFrame(uint32_t pictureId, const uint8_t*, uint32_t) override {
    Locked([&] { liveFrames.push_back(pictureId); });
    return true;
  }
  bool ConfirmDeletePicture(uint32_t pictureNumber) override {
    return Ask("delete " + std::to_string(pictureNumber) + "?");
  }
  bool ConfirmDeleteAll() override { return Ask("delete all?"); }
  bool ConfirmSaveSnapshot() override { return Ask("save the snapshot?"); }
  std::optional<std::string> ChooseSnapshotFile(const std::string& proposedName) override {
    std::lock_guard<std::mutex> hold(mutex_);
    proposedNames.push_back(proposedName);
    return snapshotChoice;
  }

  // What look() finds in the recorded events, read under their lock.
  template <typename Look>
  auto Read(Look look) {
    std::lock_guard<std::mutex> hold(mutex_);
    return look(*this);
  }

  std::vector<int> progress;
  std::vector<int> progressAfterSleeps;
  std::vector<ButtonSet> buttons;
  std::vector<std::string> events;  // button sets and the camera button, in order
  std::optional<bool> cameraEnabled;
  std::optional<bool> connected;
  std::vector<ScanReport> scans;
  std::vector<PictureEntry> rows;
  int listings = 0;
  std::vector<std::pair<int, bool>> received;  // row, arrived
  bool downloadFinished = false;
  std::vector<uint32_t> deletedIds;
  std::optional<std::vector<uint32_t>> allDeleted;
  std::vector<std::string> notices;
  std::vector<NoticeKind> noticeKinds;
  int memoryFull = 0;
  int lost = 0;
  std::vector<uint32_t> liveFrames;
  std::vector<std::string> questions;
  std::deque<bool> answers;
  std::vector<std::string> proposedNames;
  std::optional<std::string> snapshotChoice;

private:
  bool Ask(const std::string& question) {
    std::lock_guard<std::mutex> hold(mutex_);
    questions.push_back(question);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  template <typename Change>
  void Locked(Change&& change) {
    std::lock_guard<std::mutex> hold(mutex_);
    change();
  }

  const int* sleeps_;
  std::mutex mutex_;
};

} // namespace vexa::test

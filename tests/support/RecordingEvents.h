/*
 * Implements every SessionEvents callback by taking one mutex and recording into public fields.
 * Plain notifications become text in events through Log, while callbacks that carry data go into
 * their own vectors, counters or flags. Tests read these fields through Read, which runs a lambda
 * under the same mutex, so one look sees them all at a single moment. Order is kept within each
 * vector, not across them.
 */
#pragma once
// A session client for tests: records every event in order. Safe to be told things from the
// session's threads.
#include <algorithm>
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
      // progressAfterSleeps lines up with progress by index only when sleeps was given, and holds
      // what *sleeps_ was at that call.
      if (sleeps_) progressAfterSleeps.push_back(*sleeps_);
    });
  }
  void Connected(const std::string& port) override { Log("connected " + port); }
  void ScanEnded(const ScanReport& report) override {
    Locked([&] { scans.push_back(report); });
  }
  void PicturesListed(const std::vector<PictureEntry>& entries) override {
    Locked([&] {
      // Each listing replaces rows outright; listings counts every call, repeated lists included.
      rows = entries;
      ++listings;
    });
  }
  void ListDidNotArrive() override { Log("list did not arrive"); }
  void NothingToDownload() override { Log("nothing to download"); }
  void DownloadBegan() override { Log("download began"); }
  void PictureArrived(uint32_t pictureId, SharedBytes jpeg) override {
    Locked([&] {
      // A null jpeg is stored as empty bytes with arrived false, the same record that
      // PictureMissing makes.
      received.push_back({pictureId, jpeg ? *jpeg : std::vector<uint8_t>{}, jpeg != nullptr});
    });
  }
  void PictureMissing(uint32_t pictureId) override {
    Locked([&] { received.push_back({pictureId, {}, false}); });
  }
  void DownloadFinished() override {
    Locked([&] { downloadFinished = true; });
  }
  void PictureDeleted(uint32_t pictureId) override {
    Locked([&] {
      // Only the first row with that id is removed, and the id goes into deletedIds even when no
      // row matched.
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const PictureEntry& entry) {
        return entry.pictureId == pictureId;
      });
      if (row != rows.end()) rows.erase(row);
      deletedIds.push_back(pictureId);
    });
  }
  void AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) override {
    Locked([&] {
      rows.clear();
      // allDeleted stays unset until this call, so a call with no ids still differs from no call
      // at all.
      allDeleted = downloadedIds;
    });
  }
  void LiveViewBegan() override { Log("live view began"); }
  bool LiveFrame(uint32_t pictureId, const uint8_t*, uint32_t) override {
    // Only the frame's id is kept, and every frame is answered true.
    Locked([&] { liveFrames.push_back(pictureId); });
    return true;
  }
  void SnapshotBegan() override { Log("snapshot began"); }
  void SnapshotTaken(SharedBytes jpeg) override {
    Locked([&] {
      // snapshot holds only the last one given; the event text tells a null one apart.
      snapshot = jpeg;
      events.push_back(jpeg ? "snapshot taken" : "snapshot taken without picture");
    });
  }
  void SnapshotCounterFull() override { Log("snapshot counter full"); }
  void SnapshotNamed(const std::string& proposedName) override {
    Locked([&] { proposedNames.push_back(proposedName); });
  }
  void SnapshotEnded() override { Log("snapshot ended"); }
  void UploadSent() override { Log("upload sent"); }
  void UploadEnded() override { Log("upload ended"); }
  void MemoryFull() override {
    Locked([&] { ++memoryFull; });
  }
  void DeviceLost() override {
    Locked([&] { ++lost; });
  }

  // What look() finds in the recorded events, read under their lock.
  template <typename Look>
  auto Read(Look look) {
    std::scoped_lock hold(mutex_);
    // Callbacks wait while look runs, since they take the same mutex_.
    return look(*this);
  }

  // The wait for one picture of a download has ended.
  struct Received {
    uint32_t pictureId;
    std::vector<uint8_t> bytes;
    bool arrived;
    bool operator==(const Received&) const = default;
  };

  std::vector<int> progress;
  std::vector<int> progressAfterSleeps;
  // The events that mark a command's course, in order: "download began", "snapshot taken", ...
  std::vector<std::string> events;
  std::vector<ScanReport> scans;
  std::vector<PictureEntry> rows;
  int listings = 0;
  std::vector<Received> received;
  bool downloadFinished = false;
  std::vector<uint32_t> deletedIds;
  std::optional<std::vector<uint32_t>> allDeleted;
  SharedBytes snapshot;
  int memoryFull = 0;
  int lost = 0;
  std::vector<uint32_t> liveFrames;
  std::vector<std::string> proposedNames;

private:
  void Log(std::string event) {
    Locked([&] { events.push_back(std::move(event)); });
  }
  template <typename Change>
  void Locked(Change&& change) {
    std::scoped_lock hold(mutex_);
    change();
  }

  // Not owned: the int it points to must outlive every ProgressChanged call.
  const int* sleeps_;
  // Guards every public field, for the callbacks and for Read alike.
  std::mutex mutex_;
};

} // namespace vexa::test

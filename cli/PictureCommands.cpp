// List, download, delete one or more, delete all.
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "cli/Interruption.h"
#include "cli/ListOutput.h"
#include "cli/PictureFiles.h"
#include "cli/Tool.h"
#include "cli/ToolTiming.h"
#include "cli/WholePicture.h"
#include "os/Environment.h"
#include "os/Terminal.h"
#include "scale/CalibrationFile.h"

namespace vexa::cli {
namespace {

// The device's list; nothing, after saying why, when none came.
std::optional<std::vector<PictureEntry>> ListOnDevice(Tool& tool) {
  tool.link.Carry([](MicroscopeSession& session) { session.ListPictures(); }, kListLimit);
  std::optional<std::vector<PictureEntry>> entries = tool.events.Entries();
  if (entries) return entries;
  if (tool.events.lost) tool.ReportLoss();
  else tool.Error(tool.link.PortName() + ": the picture list did not arrive from the microscope");
  return std::nullopt;
}

// "3, 5, 7-12": runs of three or more numbers as ranges.
std::string NumberList(const std::vector<uint32_t>& numbers) {
  std::string text;
  for (size_t first = 0; first < numbers.size();) {
    size_t last = first;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    const bool run = last - first >= 2;
    if (!run) last = first;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[first]);
    if (run) text += '-' + std::to_string(numbers[last]);
    first = last + 1;
  }
  return text;
}

// The listed pictures the command asks for; numbers the device does not hold are named in one
// line and counted.
std::vector<PictureEntry> ChosenPictures(const Tool& tool, const std::vector<PictureEntry>& entries,
                                         int& missing) {
  if (tool.options.command == Command::GetAll) return entries;
  std::map<uint32_t, PictureEntry> entryOfNumber;
  for (const PictureEntry& entry : entries)
    entryOfNumber.emplace(PictureNumberOf(entry.pictureId), entry);
  std::vector<PictureEntry> chosen;
  std::vector<uint32_t> absent;
  for (uint32_t number : tool.options.numbers) {
    const auto entry = entryOfNumber.find(number);
    if (entry != entryOfNumber.end()) chosen.push_back(entry->second);
    else absent.push_back(number);
  }
  if (!absent.empty())
    tool.Error(std::string(absent.size() > 1 ? "no pictures " : "no picture ") +
               NumberList(absent) + " on the microscope");
  missing += static_cast<int>(absent.size());
  return chosen;
}

std::vector<PictureEntry> PicturesNotHeld(const FolderRecord& record,
                                          const std::vector<PictureEntry>& chosen) {
  std::vector<PictureEntry> wanted;
  for (const PictureEntry& entry : chosen)
    if (!HoldsPicture(record, entry)) wanted.push_back(entry);
  return wanted;
}

// Writes each picture as its wait ends (on the session's command thread) and hands the lines
// to print to the calling thread. A picture whose file exists with other content waits for the
// end, where the calling thread asks, replaces or keeps it as the options say. Each file that
// holds its picture afterwards is noted in the folder's record.
class Download {
public:
  Download(Tool& tool, const std::vector<PictureEntry>& pictures, FolderRecord& record)
      : tool_(tool), record_(record) {
    for (const PictureEntry& entry : pictures) entries_.emplace(entry.pictureId, entry);
  }

  void Received(uint32_t pictureId, const SharedBytes& jpeg) {
    const auto listed = entries_.find(pictureId);
    if (listed == entries_.end()) return;
    const PictureEntry& entry = listed->second;
    const std::string name = PictureName(entry.pictureId);
    std::scoped_lock hold(mutex_);
    ended_.insert(pictureId);
    if (!jpeg) return failures_.push_back(name + ": it did not arrive from the microscope");
    const std::vector<uint8_t>& bytes = *jpeg;
    if (bytes.size() != entry.size)
      notes_.push_back(name + ": " + std::to_string(bytes.size()) +
                       " bytes arrived where the list announced " + std::to_string(entry.size));
    if (!IsWholePicture(bytes))
      return failures_.push_back(
          name + ": the picture data is damaged (not a whole JPEG); no file written");
    const std::string path = PicturePath(tool_.options.folder, entry.pictureId);
    const Existing existing = CompareWithFile(path, bytes);
    if (existing == Existing::Different && tool_.options.overwrite != Overwrite::Force)
      return conflicts_.push_back({entry.pictureId, path, jpeg});
    if (existing == Existing::Same) return Held(entry.pictureId, path, bytes);
    Write(entry.pictureId, path, bytes);
  }

  // Prints what arrived since the last call; the failures are said once at the end.
  void Print() {
    std::deque<std::string> lines;
    {
      std::scoped_lock hold(mutex_);
      lines.swap(lines_);
    }
    if (!lines.empty()) tool_.progress.Clear();
    for (const std::string& line : lines) tool_.out << line << '\n';
    tool_.out.flush();
  }

  int Ended() {
    std::scoped_lock hold(mutex_);
    return static_cast<int>(ended_.size());
  }

  // Settles the files that differ from their pictures; on the calling thread, after the download.
  void SettleConflicts() {
    std::vector<Conflict> conflicts;
    {
      std::scoped_lock hold(mutex_);
      conflicts.swap(conflicts_);
    }
    for (const Conflict& conflict : conflicts) Settle(conflict);
    Print();
  }

  // Says every picture that was not written; their number.
  int ReportFailures(const std::vector<PictureEntry>& pictures) {
    std::scoped_lock hold(mutex_);
    for (const std::string& note : notes_) tool_.Error(note);
    for (const std::string& failure : failures_) tool_.Error(failure);
    int notEnded = 0;
    for (const PictureEntry& entry : pictures) {
      if (ended_.count(entry.pictureId)) continue;
      tool_.Error(PictureName(entry.pictureId) + ": not downloaded");
      ++notEnded;
    }
    return static_cast<int>(failures_.size()) + notEnded;
  }

  int Done() {
    std::scoped_lock hold(mutex_);
    return done_;
  }

  // Writes the folder's record; says why when it cannot be written (the pictures stay written).
  void SaveRecord() {
    std::scoped_lock hold(mutex_);
    if (const Problem problem = record_.Save()) tool_.Error(record_.Path() + ": " + *problem);
  }

private:
  struct Conflict {
    uint32_t pictureId;
    std::string path;
    SharedBytes bytes;
  };

  // Caller holds mutex_.
  void Write(uint32_t pictureId, const std::string& path, const std::vector<uint8_t>& bytes) {
    if (const Problem problem = WriteWhole(path, bytes))
      return failures_.push_back(path + ": " + *problem);
    Held(pictureId, path, bytes);
  }
  // The file at path holds the picture's bytes.
  void Held(uint32_t pictureId, const std::string& path, const std::vector<uint8_t>& bytes) {
    record_.Note(PictureName(pictureId), PictureSource(pictureId),
                 {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    lines_.push_back(path);
    ++done_;
  }

  void Settle(const Conflict& conflict) {
    const Options& options = tool_.options;
    std::scoped_lock hold(mutex_);
    const bool ask = options.overwrite == Overwrite::Ask && !options.onlyNew &&
                     IsTerminal(StandardStream::Input);
    if (ask && tool_.Ask(conflict.path +
                         " exists and differs from the picture on the microscope. Replace it?"))
      return Write(conflict.pictureId, conflict.path, *conflict.bytes);
    // Kept quietly (--skip-existing), as the user answered, or named.
    if (options.overwrite == Overwrite::Skip || ask) ++done_;
    else
      failures_.push_back(conflict.path + ": a different file of that name is kept" +
                          (options.onlyNew ? "" : " (--force-overwrite replaces it)"));
  }

  Tool& tool_;
  std::map<uint32_t, PictureEntry> entries_; // the pictures asked for, by PictureId
  FolderRecord& record_;                     // guarded by mutex_ while the download runs
  std::mutex mutex_;                         // guards the members below
  std::set<uint32_t> ended_;
  std::deque<std::string> lines_;
  std::vector<std::string> notes_;
  std::vector<std::string> failures_;
  std::vector<Conflict> conflicts_;
  int done_ = 0;
};

uint64_t BytesOf(const std::vector<PictureEntry>& pictures) {
  uint64_t bytes = 0;
  for (const PictureEntry& entry : pictures) bytes += entry.size;
  return bytes;
}

struct Tally {
  int done = 0;
  int failed = 0;
};

// Downloads the pictures; how many were written (or found in place) and how many not.
Tally DownloadPictures(Tool& tool, const std::vector<PictureEntry>& pictures,
                       FolderRecord& record) {
  Download download(tool, pictures, record);
  tool.events.OnPicture([&download](uint32_t pictureId, const SharedBytes& jpeg) {
    download.Received(pictureId, jpeg);
  });
  MicroscopeSession& session = tool.link.Session();
  const uint64_t before = session.ReceivedBytes();
  const int count = static_cast<int>(pictures.size());
  std::vector<uint32_t> ids;
  for (const PictureEntry& entry : pictures) ids.push_back(entry.pictureId);
  tool.progress.Begin(BytesOf(pictures));
  tool.link.Carry([&ids](MicroscopeSession& s) { s.DownloadPictures(ids); }, kDownloadLimit,
                  [&] {
                    download.Print();
                    const int k = std::min(download.Ended() + 1, count);
                    tool.progress.Show(
                        "picture " + std::to_string(k) + " of " + std::to_string(count),
                        session.ReceivedBytes() - before);
                  });
  tool.events.OnPicture(nullptr);
  download.Print();
  tool.progress.Clear();
  if (!Interrupted()) download.SettleConflicts();
  download.SaveRecord();
  if (tool.events.lost) tool.ReportLoss();
  const int failed = download.ReportFailures(pictures);
  return {download.Done(), failed};
}

} // namespace

int ListPictures(Tool& tool) {
  if (!tool.Connect()) return kNotFound;
  const auto entries = ListOnDevice(tool);
  if (!entries) return kNotFound;
  const std::string calibrationFile = CalibrationFilePath();
  const CalibrationsRead calibrations = ReadCalibrations(calibrationFile);
  if (const auto notice = CalibrationNotice(calibrationFile, calibrations)) tool.Error(*notice);
  if (tool.options.json) PrintListJson(tool.out, *entries, calibrations.calibrations);
  else PrintListLines(tool.out, *entries, calibrations.calibrations);
  return kDone;
}

int GetPictures(Tool& tool) {
  if (const Problem problem = PrepareFolder(tool.options.folder)) {
    tool.Error(tool.options.folder + ": " + *problem);
    return kUsageError;
  }
  if (!tool.Connect()) return kNotFound;
  const auto entries = ListOnDevice(tool);
  if (!entries) return kNotFound;
  Tally tally;
  std::vector<PictureEntry> pictures = ChosenPictures(tool, *entries, tally.failed);
  const size_t chosen = pictures.size();
  FolderRecord record(tool.options.folder);
  if (tool.options.onlyNew) pictures = PicturesNotHeld(record, pictures);
  tally.done += static_cast<int>(chosen - pictures.size());
  if (chosen > 0 && pictures.empty())
    tool.Note("nothing new: " + tool.options.folder + " holds " +
              (chosen > 1 ? "all " + std::to_string(chosen) + " pictures" : "the picture") +
              " already");
  if (!pictures.empty()) {
    const Tally downloaded = DownloadPictures(tool, pictures, record);
    tally.done += downloaded.done;
    tally.failed += downloaded.failed;
  }
  return StatusOf(tally.done, tally.failed);
}

int DeletePictures(Tool& tool) {
  if (!tool.CanConfirm()) return kUsageError;
  if (!tool.Connect()) return kNotFound;
  const auto listed = ListOnDevice(tool);
  if (!listed) return kNotFound;
  int failed = 0;
  int deleted = 0;
  const std::vector<PictureEntry> chosen = ChosenPictures(tool, *listed, failed);
  std::vector<uint32_t> numbers;
  for (const PictureEntry& entry : chosen) numbers.push_back(PictureNumberOf(entry.pictureId));
  if (numbers.empty()) return StatusOf(deleted, failed);
  if (!tool.Confirm("Delete picture" + std::string(numbers.size() > 1 ? "s " : " ") +
                    NumberList(numbers) + " from the microscope?")) {
    tool.Note("nothing deleted");
    return kDone;
  }
  MicroscopeSession& session = tool.link.Session();
  for (const PictureEntry& entry : chosen) {
    const uint32_t id = entry.pictureId;
    if (!session.ListedPictures().Lists(id)) continue; // named twice: deleted already
    tool.link.Carry([id](MicroscopeSession& s) { s.DeletePicture(id); }, kDeleteLimit);
    if (session.ListedPictures().Lists(id)) {
      ++failed;
      break;
    }
    tool.out << PictureName(id) << '\n';
    ++deleted;
  }
  if (tool.events.lost) tool.ReportLoss();
  return StatusOf(deleted, failed);
}

namespace {

// With a folder: the numbers of the pictures on the microscope that the folder does not hold
// (FolderRecord.h); nothing, after saying why, when no list came.
std::optional<std::vector<uint32_t>> PicturesNotHeld(Tool& tool) {
  const auto entries = ListOnDevice(tool);
  if (!entries) return std::nullopt;
  const FolderRecord record(tool.options.folder);
  std::vector<uint32_t> numbers;
  for (const PictureEntry& entry : *entries)
    if (!HoldsPicture(record, entry)) numbers.push_back(PictureNumberOf(entry.pictureId));
  return numbers;
}

enum class Answer { Yes, No, Refused };

// Every picture may go: with a folder, those it does not hold are named and asked about again,
// on a terminal only (--yes does not answer that question), and refused without one.
Answer MayDeleteAll(Tool& tool) {
  constexpr const char* kQuestion =
      "Delete every picture on the microscope? This cannot be undone.";
  if (tool.options.folder.empty()) return tool.Confirm(kQuestion) ? Answer::Yes : Answer::No;
  const auto notHeld = PicturesNotHeld(tool);
  if (!notHeld) return Answer::Refused;
  if (notHeld->empty()) return tool.Confirm(kQuestion) ? Answer::Yes : Answer::No;
  tool.Error(tool.options.folder + " does not hold picture" + (notHeld->size() > 1 ? "s " : " ") +
             NumberList(*notHeld) + " of the microscope (written there by vexa-cli, unchanged)");
  if (!IsTerminal(StandardStream::Input)) {
    tool.Error("nothing deleted: --delete-all asks again for them, on a terminal");
    return Answer::Refused;
  }
  return tool.Ask("Delete every picture on the microscope, these too? This cannot be undone.")
             ? Answer::Yes
             : Answer::No;
}

} // namespace

int DeleteAllPictures(Tool& tool) {
  if (!tool.CanConfirm()) return kUsageError;
  if (!tool.options.folder.empty() && !DirectoryExists(tool.options.folder)) {
    tool.Error(tool.options.folder + ": no such folder");
    return kUsageError;
  }
  if (!tool.Connect()) return kNotFound;
  switch (MayDeleteAll(tool)) {
    case Answer::Yes: break;
    case Answer::No: tool.Note("nothing deleted"); return kDone;
    case Answer::Refused: return kNothingDone;
  }
  tool.link.Carry([](MicroscopeSession& session) { session.DeleteAllPictures(); }, kDeleteLimit);
  if (tool.events.allDeleted) return kDone;
  if (tool.events.lost) tool.ReportLoss();
  return kNotFound;
}

} // namespace vexa::cli

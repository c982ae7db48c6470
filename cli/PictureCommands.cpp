// List, download, delete one or more, delete all.
#include <algorithm>
#include <deque>
#include <mutex>
#include <set>

#include "cli/ListOutput.h"
#include "cli/PictureFiles.h"
#include "cli/Tool.h"

namespace vexa::cli {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// The session gives up on a list after about a second and on a picture after about five.
constexpr seconds kListLimit{30};
constexpr seconds kDeleteLimit{10};
constexpr minutes kDownloadLimit{10};

// The device's list; nothing, after saying why, when none came.
std::optional<std::vector<PictureEntry>> ListOnDevice(Tool& tool) {
  tool.link.Carry([](MicroscopeSession& session) { session.ListPictures(); }, kListLimit);
  std::optional<std::vector<PictureEntry>> entries = tool.events.Entries();
  if (entries) return entries;
  if (tool.events.lost) tool.ReportLoss();
  else if (!tool.ReportNotices()) tool.Error(tool.link.PortName() + ": the picture list did not arrive");
  return std::nullopt;
}

std::optional<int> RowOf(const std::vector<PictureEntry>& entries, uint32_t number) {
  for (size_t row = 0; row < entries.size(); ++row)
    if (PictureNumberOf(entries[row].pictureId) == number) return static_cast<int>(row);
  return std::nullopt;
}

// The rows the command asks for; numbers the device does not hold are named and counted.
std::vector<int> ChosenRows(const Tool& tool, const std::vector<PictureEntry>& entries, int& missing) {
  std::vector<int> rows;
  if (tool.options.command == Command::GetAll) {
    for (size_t row = 0; row < entries.size(); ++row) rows.push_back(static_cast<int>(row));
    return rows;
  }
  for (uint32_t number : tool.options.numbers) {
    if (const auto row = RowOf(entries, number)) {
      rows.push_back(*row);
    } else {
      tool.Error("no picture " + std::to_string(number) + " on the microscope");
      ++missing;
    }
  }
  return rows;
}

std::vector<int> RowsNotHeld(const Tool& tool, const std::vector<PictureEntry>& entries,
                             const std::vector<int>& rows) {
  std::vector<int> wanted;
  for (int row : rows)
    if (!HoldsPicture(tool.options.folder, entries[row])) wanted.push_back(row);
  return wanted;
}

// Writes each picture as its wait ends (on the session's command thread) and hands the lines
// to print to the calling thread.
class Download {
public:
  Download(Tool& tool, const std::vector<PictureEntry>& entries) : tool_(tool), entries_(entries) {}

  void Received(int row, bool arrived) {
    const PictureEntry& entry = entries_[row];
    std::string failure;
    std::string written;
    if (!arrived) {
      failure = PictureName(entry.pictureId) + ": it did not arrive from the microscope";
    } else {
      const std::string path = PicturePath(tool_.options.folder, entry.pictureId);
      if (WriteWhole(path, BytesOf(entry))) written = path;
      else failure = path + ": cannot write the file";
    }
    std::lock_guard<std::mutex> hold(mutex_);
    ended_.insert(row);
    if (!written.empty()) lines_.push_back(written);
    if (!failure.empty()) failures_.push_back(failure);
  }

  // Prints what arrived since the last call; the failures are said once at the end.
  void Print() {
    std::deque<std::string> lines;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      lines.swap(lines_);
    }
    if (!lines.empty()) tool_.progress.Clear();
    for (const std::string& line : lines) tool_.out << line << '\n';
    tool_.out.flush();
  }

  int Ended() {
    std::lock_guard<std::mutex> hold(mutex_);
    return static_cast<int>(ended_.size());
  }

  // Says every picture that was not written; their number.
  int ReportFailures(const std::vector<int>& rows) {
    std::lock_guard<std::mutex> hold(mutex_);
    for (const std::string& failure : failures_) tool_.Error(failure);
    int notEnded = 0;
    for (int row : rows) {
      if (ended_.count(row)) continue;
      tool_.Error(PictureName(entries_[row].pictureId) + ": not downloaded");
      ++notEnded;
    }
    return static_cast<int>(failures_.size()) + notEnded;
  }

private:
  std::vector<uint8_t> BytesOf(const PictureEntry& entry) {
    const ImageBuffer& downloaded = tool_.link.Session().Downloaded();
    const auto stream = downloaded.DataAt(downloaded.IndexOfNumber(PictureNumberOf(entry.pictureId)));
    if (!stream) return {};
    return std::vector<uint8_t>(stream->Data(), stream->Data() + stream->Size());
  }

  Tool& tool_;
  const std::vector<PictureEntry>& entries_;
  std::mutex mutex_;  // guards the members below
  std::set<int> ended_;
  std::deque<std::string> lines_;
  std::vector<std::string> failures_;
};

uint64_t BytesOfRows(const std::vector<PictureEntry>& entries, const std::vector<int>& rows) {
  uint64_t bytes = 0;
  for (int row : rows) bytes += entries[row].size;
  return bytes;
}

// Downloads the rows; the number of pictures not written.
int DownloadRows(Tool& tool, const std::vector<PictureEntry>& entries, const std::vector<int>& rows) {
  Download download(tool, entries);
  tool.events.OnPictureReceived([&download](int row, bool arrived) { download.Received(row, arrived); });
  MicroscopeSession& session = tool.link.Session();
  const uint64_t before = session.ReceivedBytes();
  const int count = static_cast<int>(rows.size());
  tool.progress.Begin(BytesOfRows(entries, rows));
  tool.link.Carry([&rows](MicroscopeSession& s) { s.DownloadRows(rows); }, kDownloadLimit, [&] {
    download.Print();
    const int k = std::min(download.Ended() + 1, count);
    tool.progress.Show("picture " + std::to_string(k) + " of " + std::to_string(count),
                       session.ReceivedBytes() - before);
  });
  tool.events.OnPictureReceived(nullptr);
  download.Print();
  tool.progress.Clear();
  if (tool.events.lost) tool.ReportLoss();
  return download.ReportFailures(rows);
}

std::string NumberList(const std::vector<uint32_t>& numbers) {
  std::string text;
  for (uint32_t number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

} // namespace

int ListPictures(Tool& tool) {
  if (!tool.Connect()) return kNotFound;
  const auto entries = ListOnDevice(tool);
  if (!entries) return kNotFound;
  if (tool.options.json) PrintListJson(tool.out, *entries);
  else PrintListLines(tool.out, *entries);
  return kDone;
}

int GetPictures(Tool& tool) {
  if (const auto problem = PrepareFolder(tool.options.folder)) {
    tool.Error(tool.options.folder + ": " + *problem);
    return kUsageError;
  }
  if (!tool.Connect()) return kNotFound;
  const auto entries = ListOnDevice(tool);
  if (!entries) return kNotFound;
  int failed = 0;
  std::vector<int> rows = ChosenRows(tool, *entries, failed);
  if (tool.options.onlyNew) rows = RowsNotHeld(tool, *entries, rows);
  if (!rows.empty()) failed += DownloadRows(tool, *entries, rows);
  return failed == 0 ? kDone : kPartlyDone;
}

int DeletePictures(Tool& tool) {
  if (!tool.CanConfirm()) return kUsageError;
  if (!tool.Connect()) return kNotFound;
  const auto listed = ListOnDevice(tool);
  if (!listed) return kNotFound;
  int failed = 0;
  std::vector<uint32_t> numbers;
  for (int row : ChosenRows(tool, *listed, failed)) numbers.push_back(PictureNumberOf((*listed)[row].pictureId));
  if (numbers.empty()) return kPartlyDone;
  if (!tool.Confirm("Delete picture" + std::string(numbers.size() > 1 ? "s " : " ") +
                    NumberList(numbers) + " from the microscope?"))
    return kDone;
  tool.events.deleteAnswer = true;
  for (uint32_t number : numbers) {
    const auto row = RowOf(*tool.events.Entries(), number);
    if (!row) continue;
    tool.link.Carry([row](MicroscopeSession& session) { session.DeletePicture(*row); }, kDeleteLimit);
    if (RowOf(*tool.events.Entries(), number)) {
      ++failed;
      break;
    }
    tool.out << PictureName(number) << '\n';
  }
  if (tool.events.lost) tool.ReportLoss();
  return failed == 0 ? kDone : kPartlyDone;
}

int DeleteAllPictures(Tool& tool) {
  if (!tool.CanConfirm()) return kUsageError;
  if (!tool.Connect()) return kNotFound;
  if (!tool.Confirm("Delete every picture on the microscope? This cannot be undone.")) return kDone;
  tool.events.deleteAnswer = true;
  tool.link.Carry([](MicroscopeSession& session) { session.DeleteAll(); }, kDeleteLimit);
  if (tool.events.allDeleted) return kDone;
  if (tool.events.lost) tool.ReportLoss();
  return kNotFound;
}

} // namespace vexa::cli

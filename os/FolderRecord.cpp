/*
 * Keeps the folder's record in memory. The constructor reads it, Holds checks a file against it,
 * Note changes entries, and Save writes the whole record back only when a note changed it. ours_
 * turns false when the file on disk is unreadable, too large or has another first line. Such a
 * record then holds nothing and is never overwritten.
 */
#include "os/FolderRecord.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "os/FileBytes.h"
#include "os/FileSystemPath.h"

namespace fs = std::filesystem;

namespace vexa {
namespace {

// This is the format marker. A record with any other first line is treated as foreign.
constexpr const char* kFirstLine = "vexa-files 1";
// Far above the record of any folder of pictures (some 60 bytes a file); a larger file is not
// read.
constexpr uintmax_t kLargestRecord = 16u << 20;

// Tabs separate the fields and line ends separate entries, so a field holding one of them, or an
// empty field, would break the layout.
bool FitsALine(const std::string& text) {
  return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
}

} // namespace

std::string ContentDigest(std::string_view bytes) {
  // These are the FNV-1a offset basis and prime. Empty input gives "cbf29ce484222325".
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  char text[17];
  // Sixteen hex digits plus the terminating NUL fill the 17 bytes.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

FolderRecord::FolderRecord(std::string folder) : folder_(std::move(folder)) { Read(); }

std::string FolderRecord::Path() const { return Utf8Path(FileSystemPath(folder_) / kFileName); }

void FolderRecord::Read() {
  std::error_code error;
  const fs::path path = FileSystemPath(Path());
  // With no record (not even a dangling link), the record stays empty and ours_ stays true, so
  // Save may create it.
  if (!fs::exists(fs::symlink_status(path, error))) return;
  const uintmax_t size = fs::file_size(path, error);
  // An unknown size, or more than 16u << 20 = 16,777,216 bytes, marks the record foreign instead
  // of empty.
  if (error || size > kLargestRecord) {
    ours_ = false;
    return;
  }
  const std::optional<std::string> text = ReadFileBytes(Path());
  std::istringstream lines(text.value_or(""));
  std::string line;
  // An unreadable file reads as empty text, fails this check and so counts as foreign.
  if (!std::getline(lines, line) || line != kFirstLine) {
    ours_ = false;
    return;
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Entry entry;
    std::string size, name;
    if (!std::getline(fields, entry.digest, '\t') || !std::getline(fields, size, '\t') ||
        !std::getline(fields, entry.source, '\t') || !std::getline(fields, name))
      continue;
    // At most 19 digits keeps stoull in range, since 9999999999999999999 is below 2^64. The digest
    // is checked only for its length.
    if (entry.digest.size() != 16 || size.empty() ||
        size.find_first_not_of("0123456789") != std::string::npos || size.size() > 19 ||
        !FitsALine(entry.source) || !FitsALine(name))
      continue;
    entry.size = std::stoull(size);
    // When a name appears on several lines, the last line wins.
    entries_[name] = std::move(entry);
  }
}

// The size is compared before the bytes are read.
bool FolderRecord::Holds(const std::string& name, const std::string& source, uint64_t size) const {
  const auto found = entries_.find(name);
  if (!ours_ || found == entries_.end()) return false;
  const Entry& entry = found->second;
  if (entry.source != source || entry.size != size) return false;
  const fs::path path = FileSystemPath(folder_) / FileSystemPath(name);
  std::error_code error;
  // symlink_status means a link in the file's place is not held. The size is checked before the
  // bytes are read, so a mismatched file is not read at all.
  if (!fs::is_regular_file(fs::symlink_status(path, error)) || fs::file_size(path, error) != size ||
      error)
    return false;
  const std::optional<std::string> bytes = ReadFileBytes(Utf8Path(path));
  // The size is checked again, because the file may change between the stat and the read.
  return bytes && bytes->size() == size && ContentDigest(*bytes) == entry.digest;
}

void FolderRecord::Note(const std::string& name, const std::string& source,
                        std::string_view bytes) {
  if (!FitsALine(name) || !FitsALine(source)) return;
  // changed_ is set even for a foreign record, so that Save reports that the record was kept.
  changed_ = true;
  if (ours_) entries_[name] = {ContentDigest(bytes), bytes.size(), source};
}

std::optional<std::string> FolderRecord::Save() {
  if (!changed_) return std::nullopt;
  if (!ours_) return "not a record this version reads (a later one's, or too large): kept as it is";
  std::string text = std::string(kFirstLine) + "\n";
  // entries_ is a std::map, so the lines are written sorted by name.
  for (const auto& [name, entry] : entries_)
    text +=
        entry.digest + "\t" + std::to_string(entry.size) + "\t" + entry.source + "\t" + name + "\n";
  std::string why;
  if (!ReplaceFileBytes(Path(), text, &why)) return why;
  // changed_ stays set after a failed write, so a later Save tries again.
  changed_ = false;
  return std::nullopt;
}

} // namespace vexa

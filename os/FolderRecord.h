#pragma once
// The record a program keeps beside the files it writes into a folder (<folder>/.vexa-files):
// for each file its name within the folder, its size, a digest of its bytes and where the bytes
// came from. A file counts as held only while the record names it with that source and its
// bytes still match: a file of the same name and size put there by anyone else, or changed
// since, is not held. The record is replaced whole (a temporary file renamed), never seen
// half-written.
//
// The file: a first line "vexa-files 1", then one line per file:
//   <digest> TAB <size> TAB <source> TAB <name>
// Lines that do not read so are left out (their files are not held). A record whose first line
// is another (a later format), or that is larger than any folder's record, holds nothing and is
// never replaced.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// 64-bit FNV-1a of bytes as 16 lowercase hex digits.
std::string ContentDigest(std::string_view bytes);

class FolderRecord {
public:
  static constexpr const char* kFileName = ".vexa-files";

  // folder's record as it is now; empty when there is none.
  explicit FolderRecord(std::string folder);

  // The file name (within the folder) holds the size bytes that came from source, unchanged.
  bool Holds(const std::string& name, const std::string& source, uint64_t size) const;
  // name now holds bytes from source. A name or source with a tab or a line end is not noted.
  void Note(const std::string& name, const std::string& source, std::string_view bytes);
  // Writes the record when notes changed it; why it could not be written (in the system's words,
  // or that a record of another format is kept).
  std::optional<std::string> Save();
  std::string Path() const;

private:
  struct Entry {
    std::string digest;
    uint64_t size = 0;
    std::string source;
  };

  void Read();

  std::string folder_;
  std::map<std::string, Entry> entries_;
  bool ours_ = true; // false for a record of another format
  bool changed_ = false;
};

} // namespace vexa

/*
 * Checks and writes the files the tool produces: picture files named from their ids inside a
 * folder, and single files at a given path. PrepareFolder and CheckFileToWrite test a target
 * before any device work by making and removing a probe file, so a failure comes back in the
 * system's own words. CompareWithFile tells whether a file already holds the given bytes, and
 * WriteWhole replaces a file through ReplaceFileBytes. PicturePath and PictureSource derive a name
 * and a source text from the same id, and HoldsPicture passes both to the folder record together
 * with the listed size.
 */
#include "cli/PictureFiles.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "os/FileBytes.h"
#include "os/FileSystemPath.h"

namespace vexa::cli {

namespace fs = std::filesystem;

namespace {

// A file of a name no one uses, made and removed again: what a picture's file will meet there.
Problem TryAFileIn(const fs::path& folder) {
  // The random number in the name makes it unlikely that the probe meets a file already there.
  const fs::path probe =
      folder / (".vexa-cli-write-test-" + std::to_string(std::random_device{}()));
  std::string why;
  // The probe goes through the same ReplaceFileBytes a real write uses, so its failure text is the
  // one a real write would meet.
  if (!ReplaceFileBytes(Utf8Path(probe), "", &why)) return why;
  std::error_code ignored;
  // A failed removal is ignored: the write has already shown that the folder takes files.
  fs::remove(probe, ignored);
  return std::nullopt;
}

} // namespace

std::string PicturePath(const std::string& folder, uint32_t pictureId) {
  return Utf8Path(FileSystemPath(folder) / PictureName(pictureId));
}

std::string PictureSource(uint32_t pictureId) {
  char text[32];
  // %08X pads to eight upper-case hex digits, so id 0x1A gives "microscope picture 0000001A".
  std::snprintf(text, sizeof text, "microscope picture %08X", static_cast<unsigned>(pictureId));
  return text;
}

bool HoldsPicture(const FolderRecord& record, const PictureEntry& entry) {
  // The record must match the name, the source text and the size the device lists.
  return record.Holds(PictureName(entry.pictureId), PictureSource(entry.pictureId), entry.size);
}

Problem PrepareFolder(const std::string& folder) {
  std::error_code error;
  const fs::path where = FileSystemPath(folder);
  // With an error code, a missing path gives a not-found status instead of throwing.
  const fs::file_status status = fs::status(where, error);
  // An existing non-folder is refused here, before create_directories would fail on it.
  if (fs::exists(status) && !fs::is_directory(status)) return "not a folder";
  if (!fs::exists(status)) {
    fs::create_directories(where, error);
    if (error) return "cannot make the folder: " + error.message();
  }
  // An existing folder is probed too, since it may still refuse files.
  return TryAFileIn(where);
}

Problem CheckFileToWrite(const std::string& path) {
  std::error_code error;
  const fs::path file = FileSystemPath(path);
  const fs::file_status target = fs::status(file, error);
  // A path to an existing folder stops here, before the filename test, even when it ends with a
  // separator.
  if (fs::is_directory(target)) return "is a folder";
  if (file.filename().empty()) return "names no file (it ends with a separator)";
  if (fs::exists(target) && !fs::is_regular_file(target)) return "not a regular file";
  const fs::path parent = file.parent_path();
  // A bare name such as "shot.jpg" has an empty parent, so the current folder is checked instead.
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  const fs::file_status status = fs::status(folder, error);
  if (error) return error.message();
  if (!fs::is_directory(status)) return "its folder is not a folder";
  return TryAFileIn(folder);
}

// A file of another size differs without being read.
Existing CompareWithFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  const fs::path file = FileSystemPath(path);
  // symlink_status counts a dangling link as present, so the link is compared rather than reported
  // as no file; its file_size then fails and gives Different.
  if (!fs::exists(fs::symlink_status(file, error))) return Existing::None;
  // A size that differs or cannot be read gives Different without reading, e.g. 1000 bytes on disk
  // against 999 given.
  if (fs::file_size(file, error) != bytes.size() || error) return Existing::Different;
  const std::optional<std::string> held = ReadFileBytes(path);
  const bool same =
      held && std::equal(held->begin(), held->end(), bytes.begin(), bytes.end(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
  return same ? Existing::Same : Existing::Different;
}

Problem WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string why;
  // The bytes are copied into a string because ReplaceFileBytes takes its content as a string.
  if (ReplaceFileBytes(path, std::string(bytes.begin(), bytes.end()), &why)) return std::nullopt;
  return why;
}

} // namespace vexa::cli

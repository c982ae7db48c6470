#include "cli/PictureFiles.h"

#include <filesystem>
#include <random>

#include "platform/FileBytes.h"

namespace vexa::cli {

namespace fs = std::filesystem;

namespace {

// A file of a name no one uses, made and removed again: what a picture's file will meet there.
Problem TryAFileIn(const fs::path& folder) {
  const fs::path probe =
      folder / (".vexa-cli-write-test-" + std::to_string(std::random_device{}()));
  std::string why;
  if (!ReplaceFileBytes(probe.string(), "", &why)) return why;
  std::error_code ignored;
  fs::remove(probe, ignored);
  return std::nullopt;
}

} // namespace

std::string PicturePath(const std::string& folder, uint32_t pictureId) {
  return (fs::path(folder) / PictureName(pictureId)).string();
}

bool HoldsPicture(const std::string& folder, const PictureEntry& entry) {
  std::error_code error;
  const fs::path path = PicturePath(folder, entry.pictureId);
  return fs::is_regular_file(path, error) && fs::file_size(path, error) == entry.size && !error;
}

Problem PrepareFolder(const std::string& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (fs::exists(status) && !fs::is_directory(status)) return "not a folder";
  if (!fs::exists(status)) {
    fs::create_directories(folder, error);
    if (error) return "cannot make the folder: " + error.message();
  }
  return TryAFileIn(folder);
}

Problem CheckFileToWrite(const std::string& path) {
  std::error_code error;
  const fs::file_status target = fs::status(path, error);
  if (fs::is_directory(target)) return "is a folder";
  if (fs::exists(target) && !fs::is_regular_file(target)) return "not a regular file";
  const fs::path parent = fs::path(path).parent_path();
  const fs::path folder = parent.empty() ? fs::path(".") : parent;
  const fs::file_status status = fs::status(folder, error);
  if (error) return error.message();
  if (!fs::is_directory(status)) return "its folder is not a folder";
  return TryAFileIn(folder);
}

// A file of another size differs without being read.
Existing CompareWithFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(path, error))) return Existing::None;
  if (fs::file_size(path, error) != bytes.size() || error) return Existing::Different;
  const std::optional<std::string> held = ReadFileBytes(path);
  const bool same =
      held && std::equal(held->begin(), held->end(), bytes.begin(), bytes.end(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
  return same ? Existing::Same : Existing::Different;
}

Problem WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string why;
  if (ReplaceFileBytes(path, std::string(bytes.begin(), bytes.end()), &why)) return std::nullopt;
  return why;
}

} // namespace vexa::cli

#include "cli/PictureFiles.h"

#include <filesystem>

#include "platform/FileBytes.h"

namespace vexa::cli {

namespace fs = std::filesystem;

std::string PicturePath(const std::string& folder, uint32_t pictureId) {
  return (fs::path(folder) / PictureName(pictureId)).string();
}

bool HoldsPicture(const std::string& folder, const PictureEntry& entry) {
  std::error_code error;
  const fs::path path = PicturePath(folder, entry.pictureId);
  return fs::is_regular_file(path, error) && fs::file_size(path, error) == entry.size && !error;
}

std::optional<std::string> PrepareFolder(const std::string& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return std::nullopt;
  if (fs::exists(folder, error)) return "not a folder";
  if (fs::create_directories(folder, error) || fs::is_directory(folder)) return std::nullopt;
  return "cannot make the folder: " + error.message();
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  return ReplaceFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace vexa::cli

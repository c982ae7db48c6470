/*
 * Converts between the program's UTF-8 path text and std::filesystem paths, taking the bytes as
 * char8_t in both directions.
 */
#include "os/FileSystemPath.h"

namespace vexa {

std::filesystem::path FileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

} // namespace vexa

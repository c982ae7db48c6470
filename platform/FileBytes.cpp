/*
 * Reads a whole regular file into a string, and replaces a file's contents without leaving it half
 * written. ReplaceFileBytes first checks the target with MayReplace. It then writes the bytes to a
 * newly created, randomly named file in the same folder, flushes it, gives it the old file's
 * permissions and renames it over the target. On failure any temporary file is removed and the
 * target is left as it was.
 */
#include "platform/FileBytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vexa {

namespace {

constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write |
                                 fs::perms::others_write;

// An existing target must be a regular file that is not marked read-only.
bool MayReplace(const fs::file_status& status) {
  if (!fs::exists(status)) return true;
  return fs::is_regular_file(status) && (status.permissions() & kWriteBits) != fs::perms::none;
}

std::string TemporaryNameBeside(const std::string& path) {
  // There is one generator per thread, seeded once, so concurrent callers need no lock.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::ostringstream name;
  name << path << ".tmp" << std::hex << generator();
  return name.str();
}

bool WriteAndFlush(std::FILE* file, const std::string& bytes) {
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fflush runs whatever ok holds; on POSIX, fsync then forces the bytes to disk before the rename
  // makes them visible under path.
  ok = std::fflush(file) == 0 && ok;
#ifndef _WIN32
  ok = fsync(fileno(file)) == 0 && ok;
#endif
  return ok;
}

// Creates a new file beside path (never an existing one) holding bytes; its name, or nothing.
std::optional<std::string> WriteTemporaryBeside(const std::string& path, const std::string& bytes) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = TemporaryNameBeside(path);
    // Mode x makes fopen fail when the name exists, so an existing file is never overwritten. A
    // taken name leads to another random name; any other failure ends the attempts.
    std::FILE* file = std::fopen(name.c_str(), "wbx");
    if (!file) {
      std::error_code error;
      if (fs::exists(name, error)) continue;  // name taken: try another
      return std::nullopt;
    }
    const bool written = WriteAndFlush(file, bytes);
    if (std::fclose(file) == 0 && written) return name;
    std::remove(name.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return std::nullopt;
  // An empty file gives an empty string.
  return all.str();
}

bool ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  std::error_code error;
  const fs::file_status original = fs::status(path, error);
  if (!MayReplace(original)) return false;
  const auto temporary = WriteTemporaryBeside(path, bytes);
  if (!temporary) return false;
  if (fs::exists(original)) fs::permissions(*temporary, original.permissions(), error);
  error.clear();
  fs::rename(*temporary, path, error);
  if (!error) return true;
  std::remove(temporary->c_str());
  return false;
}

} // namespace vexa

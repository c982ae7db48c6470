/*
 * Thin wrappers over the environment, std::filesystem and the clock. Failures come back as empty
 * strings or false rather than exceptions, because each filesystem call takes an error_code.
 */
#include "os/Environment.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "os/FileSystemPath.h"

namespace fs = std::filesystem;

namespace vexa {

namespace {

// For example, "/home/a/" gives "/home/a" and "/" gives "".
std::string WithoutTrailingSeparators(std::string path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

} // namespace

std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string UserProfileFolder() {
  // USERPROFILE is tried first on every platform and HOME only outside Windows; the result is
  // empty when neither is set.
  if (auto profile = GetEnv("USERPROFILE")) return *profile;
#ifndef _WIN32
  if (auto home = GetEnv("HOME")) return *home;
#endif
  return {};
}

std::string CurrentDirectory() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error) return {};
  // At the root this gives "" (or "C:"), to which "\name" appends correctly.
  return WithoutTrailingSeparators(Utf8Path(current));
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(FileSystemPath(path), error);
}

bool FileReadable(const std::string& path) {
  if (!FileExists(path)) return false;
  std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

bool DirectoryExists(const std::string& path) {
  std::error_code error;
  return fs::is_directory(FileSystemPath(path), error);
}

// The parent must already exist. An existing directory counts as success, since create_directory
// reports no error and DirectoryExists holds. An existing file at the path gives false.
bool CreateDirectoryOneLevel(const std::string& path) {
  std::error_code error;
  fs::create_directory(FileSystemPath(path), error);
  return !error && DirectoryExists(path);
}

bool DeleteFileIfExists(const std::string& path) {
  std::error_code error;
  const fs::path file = FileSystemPath(path);
  // symlink_status is used so that a link is judged and removed itself, never its target.
  const fs::file_status status = fs::symlink_status(file, error);
  if (!fs::exists(status)) return true;
  if (fs::is_directory(status)) return false;
  fs::remove(file, error);
  // Success is judged by the path being gone afterwards, not by the result of remove.
  return !fs::exists(fs::symlink_status(file, error));
}

void SleepMs(int ms) {
  // Zero or negative durations return at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

LocalDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, so tm_mon 2 becomes month 3.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace vexa

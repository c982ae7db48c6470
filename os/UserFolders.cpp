/*
 * Works out per-user and per-program folders from environment variables: XDG base folders and the
 * user-dirs.dirs file on POSIX, USERPROFILE, LOCALAPPDATA and APPDATA on Windows, and the
 * executable's own location. Most functions return an empty string instead of failing when a
 * variable or file tells nothing, so callers test for empty. EnterStartFolder ties the pieces
 * together. It builds StartFolders from the current folder and InstalledDataFolder, lets
 * ChooseStartFolder pick one by the marker file, and makes the pick the process's current folder.
 * If entering that folder fails, it falls back to the current one.
 */
#include "os/UserFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "os/Environment.h"
#include "os/FileSystemPath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace vexa {

namespace {

std::string Home() { return GetEnv("HOME").value_or(""); }

// An empty folder is rejected first; otherwise an empty path joined with name would test the bare
// file name relative to the current folder.
bool HoldsFile(const std::string& folder, const std::string& name) {
  return !folder.empty() && FileExists(Utf8Path(FileSystemPath(folder) / name));
}

#ifndef _WIN32
bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// The value of key in a user-dirs.dirs file: KEY="$HOME/Pictures" or KEY="/absolute".
std::string UserDirsEntry(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Only a line that starts exactly with key= matches, so comments and lines with leading spaces
    // are skipped; the first match wins.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    // One pair of surrounding quotes is stripped; a lone quote (KEY=") is kept as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Example: "$HOME/Pictures" with HOME=/home/u becomes /home/u/Pictures, since substr(5) drops
    // the five characters of $HOME; no other variable is expanded.
    if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
    return value;
  }
  // A missing key or an unreadable file gives empty.
  return {};
}
#endif

} // namespace

std::string XdgBaseFolder(const char* variable, const char* homeDefault) {
  const std::string value = GetEnv(variable).value_or("");
  // A relative value is ignored: with XDG_CACHE_HOME=cache and HOME=/home/u the result is
  // /home/u/.cache.
  if (!value.empty() && value.front() == '/') return value;
  const std::string home = Home();
  if (home.empty()) return {};
  return home + "/" + homeDefault;
}

namespace {

// The longest USERPROFILE taken, as the Windows program reads it.
constexpr size_t kLongestProfile = 255;

// USERPROFILE when it can name the profile folder: set, not empty, not too long.
std::optional<std::string> UsableProfile() {
  std::optional<std::string> profile = GetEnv("USERPROFILE");
  // A value that is too long counts as unset, so the cache falls back to the program's own folder.
  if (!profile || profile->empty() || profile->size() > kLongestProfile) return std::nullopt;
  return profile;
}

// The program's own per-user cache folder: $XDG_CACHE_HOME/vexa (default ~/.cache/vexa) on
// POSIX, %LOCALAPPDATA%\vexa on Windows; empty when the variables do not tell one.
std::string OwnCacheFolder() {
#ifndef _WIN32
  const std::string cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
  if (!cache.empty()) return cache + "/vexa";
#else
  const std::string local = GetEnv("LOCALAPPDATA").value_or("");
  if (!local.empty()) return local + "\\vexa";
#endif
  return {};
}

} // namespace

std::string CacheBaseFolder() {
  // USERPROFILE is checked on every system, not only on Windows.
  if (const auto profile = UsableProfile()) return *profile;
  return OwnCacheFolder();
}

bool CreateCacheBaseFolder() {
  // The profile folder is taken as it is and never created here.
  if (UsableProfile()) return true;
  const std::string base = OwnCacheFolder();
  if (base.empty()) return false;
  std::error_code error;
  // The creation error is ignored and is_directory decides, so a folder that already existed
  // counts as success.
  fs::create_directories(base, error);
  return fs::is_directory(base, error);
}

std::string PicturesFolder() {
#ifndef _WIN32
  // The environment variable wins; user-dirs.dirs is read only when the variable is unset or
  // empty.
  std::string pictures = GetEnv("XDG_PICTURES_DIR").value_or("");
  if (pictures.empty()) {
    const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (!config.empty()) pictures = UserDirsEntry(config + "/user-dirs.dirs", "XDG_PICTURES_DIR");
  }
  // A relative or nonexistent pictures folder falls back to HOME, which may itself be empty.
  if (!pictures.empty() && pictures.front() == '/' && IsFolder(pictures)) return pictures;
  return Home();
#else
  return {};
#endif
}

std::string ExecutableFolder() {
#ifdef _WIN32
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A length equal to MAX_PATH means the path was cut short, so it is rejected instead of returned
  // truncated.
  if (length == 0 || length >= MAX_PATH) return {};
  return Utf8Path(fs::path(std::wstring(path, length)).parent_path());
#else
  std::error_code error;
  // When /proc/self/exe cannot be read, the error gives an empty result.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path().string();
#endif
}

std::string InstalledDataFolder(const std::string& executableFolder,
                                const std::string& relativeData, const std::string& markerName) {
  if (executableFolder.empty() || relativeData.empty()) return {};
  // lexically_normal folds bin/../share/vexa into share/vexa without touching the disk. It can
  // leave a trailing separator (as for "."), which the next step removes.
  const std::string folder =
      Utf8Path((FileSystemPath(executableFolder) / relativeData).lexically_normal());
  // The size > 1 test keeps a lone "/" root intact.
  const std::string trimmed = folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')
                                  ? folder.substr(0, folder.size() - 1)
                                  : folder;
  return HoldsFile(trimmed, markerName) ? trimmed : std::string();
}

StartFolder ChooseStartFolder(const StartFolders& folders, const std::string& markerName) {
  // The current folder also wins when installedData lacks the marker or is empty, so InstalledData
  // is chosen only when just that folder holds the marker.
  if (HoldsFile(folders.current, markerName) || !HoldsFile(folders.installedData, markerName))
    return {StartFolderKind::Current, folders.current};
  return {StartFolderKind::InstalledData, folders.installedData};
}

namespace {

// <base>/<name>, base being the XDG folder of variable (default ~/<fallback>); empty on Windows.
std::string UserXdgFolder(const char* variable, const char* fallback, const std::string& name) {
#ifndef _WIN32
  const std::string base = XdgBaseFolder(variable, fallback);
  if (!base.empty()) return base + "/" + name;
#else
  (void)variable;
  (void)fallback;
  (void)name;
#endif
  return {};
}

} // namespace

std::string UserConfigFolder(const std::string& name) {
#ifdef _WIN32
  const std::string appData = GetEnv("APPDATA").value_or("");
  if (!appData.empty()) return appData + "\\" + name;
#endif
  // On Windows without APPDATA this still yields empty, since UserXdgFolder returns nothing there.
  return UserXdgFolder("XDG_CONFIG_HOME", ".config", name);
}

std::string UserDataFolder(const std::string& name) {
  return UserXdgFolder("XDG_DATA_HOME", ".local/share", name);
}

StartFolder EnterStartFolder(const std::string& programName, const std::string& markerName,
                             const std::string& relativeData) {
  StartFolders folders;
  folders.current = CurrentDirectory();
#ifndef _WIN32
  folders.installedData = InstalledDataFolder(ExecutableFolder(), relativeData, markerName);
#else
  // The delivered files lie beside the program.
  (void)relativeData;
  folders.installedData = InstalledDataFolder(ExecutableFolder(), ".", markerName);
#endif
  StartFolder chosen = ChooseStartFolder(folders, markerName);
  if (chosen.kind != StartFolderKind::Current) {
    std::error_code error;
    // Only a non-current choice needs entering. On failure the choice reverts to the current
    // folder, so the returned path matches where the process actually is.
    fs::current_path(FileSystemPath(chosen.path), error);
    if (error) {
      std::fprintf(stderr, "%s: cannot enter %s: %s\n", programName.c_str(), chosen.path.c_str(),
                   error.message().c_str());
      chosen = {StartFolderKind::Current, folders.current};
    }
  }
#ifdef _WIN32
  // A Windows program keeps its settings beside it: its own folder counts as one it was started
  // in.
  chosen.kind = StartFolderKind::Current;
#endif
  return chosen;
}

} // namespace vexa

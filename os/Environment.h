#pragma once
// Environment, files and folders, time.
#include <optional>
#include <string>

namespace vexa {

// The value of an environment variable, or nothing when unset.
std::optional<std::string> GetEnv(const std::string& name);
// The user profile folder: USERPROFILE; on POSIX, HOME when USERPROFILE is unset.
std::string UserProfileFolder();
// The process's working directory, without a trailing separator.
std::string CurrentDirectory();

bool FileExists(const std::string& path);   // a file, not a folder
bool FileReadable(const std::string& path); // a file this process may read
bool DirectoryExists(const std::string& path);
bool CreateDirectoryOneLevel(
    const std::string& path); // no parents; true when the folder exists afterwards
bool DeleteFileIfExists(const std::string& path); // false only when it exists and stays

// Sleep of the calling thread (the window thread's waits use it).
void SleepMs(int ms);

// Today in the local time zone.
struct LocalDate {
  int year = 0, month = 0, day = 0;
};
LocalDate Today();

} // namespace vexa

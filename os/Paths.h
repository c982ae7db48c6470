#pragma once
// File names as the INI files and the program write them: "\System.ini" appended to a folder,
// backslashes as separators. On POSIX every backslash becomes '/'.
#include <string>

namespace vexa {

constexpr char kNativeSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Every '\' and '/' as the native separator.
std::string NativePath(const std::string& name);
// folder + name, name appended as it stands (it normally begins with a separator).
std::string AppendName(const std::string& folder, const std::string& name);
// The folder part of a path (without the trailing separator); empty when there is none.
std::string FolderOf(const std::string& path);

} // namespace vexa

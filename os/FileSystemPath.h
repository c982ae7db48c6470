#pragma once
// The program holds every path as UTF-8 text. A std::filesystem::path made from a std::string
// reads it in the system's narrow encoding (mingw-w64's library on Windows: neither UTF-8 nor the
// process's code page), so paths go to and come from std::filesystem through these.
#include <filesystem>
#include <string>

namespace vexa {

std::filesystem::path FileSystemPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);

} // namespace vexa

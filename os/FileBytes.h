#pragma once
// Whole-file reading and replacing. A replaced file is never seen half-written: the bytes go
// to a temporary file in the same folder, which is then renamed over the original.
#include <optional>
#include <string>

namespace vexa {

// The bytes of a regular file; nothing when it is absent or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Writes bytes as the new content of path (creating it when absent). Fails, leaving the file
// as it was, when path is not a regular file or is marked read-only, or on any write error;
// why then goes into *why, in the system's words, when why is given.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes,
                      std::string* why = nullptr);

} // namespace vexa

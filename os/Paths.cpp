/*
 * Rewrites separators for the host and splits off a path's folder part.
 */
#include "os/Paths.h"

#include <algorithm>

namespace vexa {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

std::string NativePath(const std::string& name) {
  std::string native = name;
  std::replace_if(native.begin(), native.end(), IsSeparator, kNativeSeparator);
  return native;
}

std::string AppendName(const std::string& folder, const std::string& name) {
  // No separator is added between the two parts, and both parts' separators are made native.
  return NativePath(folder + name);
}

std::string FolderOf(const std::string& path) {
  const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  if (last == path.rend()) return {};
  // "C:\a\b.ini" gives "C:\a", while "/x" and "x" both give an empty string.
  return path.substr(0, static_cast<size_t>(path.rend() - last) - 1);
}

} // namespace vexa

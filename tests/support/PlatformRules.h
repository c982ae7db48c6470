#pragma once
// What the tests expect differently on Windows and on POSIX, where the platform's own rules
// differ by design.
namespace vexa::test {

#ifdef _WIN32
inline constexpr bool kWindows = true;
// The line ending of a file written from nothing.
inline constexpr const char* kNewFileLineEnding = "\r\n";
#else
inline constexpr bool kWindows = false;
inline constexpr const char* kNewFileLineEnding = "\n";
#endif

} // namespace vexa::test

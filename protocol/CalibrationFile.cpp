/*
 * Reads and writes the user's calibrations as INI text, with one key per zoom code under a single
 * section. Saving builds the whole text and hands it to ReplaceFileBytes after creating the
 * folder. Loading reads the bytes and looks up every possible zoom code's key, keeping only values
 * that parse completely and that Calibrations accepts.
 */
#include "protocol/CalibrationFile.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/FileBytes.h"
#include "platform/FileSystemPath.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"

namespace fs = std::filesystem;

namespace vexa {
namespace {

constexpr char kSection[] = "MicrometresPerPanelPixel";
constexpr char kFileName[] = "calibration.ini";
constexpr int kZoomCodes = 256;

std::string KeyOf(uint8_t zoomCode) {
  constexpr char kHex[] = "0123456789ABCDEF";
  // The code becomes two upper-case hex digits: 15 gives Zoom0F, and 255 gives ZoomFF.
  return std::string("Zoom") + kHex[zoomCode >> 4] + kHex[zoomCode & 0x0F];
}

// The shortest text that reads back as exactly value, with a '.' whatever the locale.
std::string NumberText(double value) {
  std::array<char, 32> digits{};
  // to_chars without a format gives the shortest round-trip form, and 32 characters hold any
  // double.
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), written.ptr);
}

// The whole text as a number, or nothing.
std::optional<double> ParseNumber(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, value);
  // Trailing characters make the whole entry unreadable: "4.8x" or "4.8 " gives nothing rather
  // than 4.8.
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

} // namespace

std::string CalibrationFilePath() {
  const std::string folder = UserConfigFolder("vexa");
  if (folder.empty()) return {};
  return AppendName(folder, std::string(1, kNativeSeparator) + kFileName);
}

Calibrations LoadCalibrations(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes ? CalibrationsFromText(*bytes) : Calibrations{};
}

std::string CalibrationsText(const Calibrations& calibrations) {
  std::string text = std::string("[") + kSection + "]\n";
  for (const auto& [zoomCode, micrometres] : calibrations.All())
    text += KeyOf(zoomCode) + "=" + NumberText(micrometres) + "\n";
  return text;
}

Calibrations CalibrationsFromText(const std::string& text) {
  Calibrations calibrations;
  // Each of the 256 codes is looked up by its own key, and no other key is read.
  for (int code = 0; code < kZoomCodes; ++code) {
    const auto zoomCode = static_cast<uint8_t>(code);
    const std::optional<double> value =
        ParseNumber(TIniFile::Lookup(text, kSection, KeyOf(zoomCode)));
    if (value) calibrations.Set(zoomCode, *value);
  }
  return calibrations;
}

bool SaveCalibrations(const std::string& path, const Calibrations& calibrations, std::string* why) {
  std::error_code made;
  const fs::path folder = FileSystemPath(path).parent_path();
  // A path without a folder part, such as a bare file name, skips the folder creation.
  if (!folder.empty()) fs::create_directories(folder, made);
  if (made) {
    if (why) *why = made.message();
    return false;
  }
  return ReplaceFileBytes(path, CalibrationsText(calibrations), why);
}

} // namespace vexa

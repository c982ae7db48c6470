/*
 * Converts Calibrations to and from INI text under one section. Each calibration is written as a
 * key "Zoom" plus two hex digits, with the shortest decimal value that reads back exactly. Reading
 * looks up all 256 zoom codes. Each value must be an exact number that Calibrations::Set accepts;
 * other non-empty values are listed, made printable, as refused. File reads check the size before
 * the content is read. Saving creates the folder and then replaces the whole file.
 */
#include "scale/CalibrationFile.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <map>
#include <system_error>

#include "os/FileBytes.h"
#include "os/FileSystemPath.h"
#include "os/IniFile.h"
#include "os/Paths.h"
#include "os/UserFolders.h"

namespace fs = std::filesystem;

namespace vexa {
namespace {

constexpr char kSection[] = "MicrometresPerPanelPixel";
constexpr char kFileName[] = "calibration.ini";
constexpr int kZoomCodes = 256;
constexpr size_t kShownValueLength = 24;

std::string KeyOf(uint8_t zoomCode) {
  constexpr char kHex[] = "0123456789ABCDEF";
  // Zoom code 15 gives "Zoom0F" and 171 gives "ZoomAB".
  return std::string("Zoom") + kHex[zoomCode >> 4] + kHex[zoomCode & 0x0F];
}

// The shortest text that reads back as exactly value, with a '.' whatever the locale.
std::string NumberText(double value) {
  std::array<char, 32> digits{};
  // std::to_chars with no format gives the shortest round-trip form and ignores the locale; 32
  // characters hold any double written this way.
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), written.ptr);
}

// The whole text as a number, or nothing.
std::optional<double> ParseNumber(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "4.8um" is refused; so are empty text and values out of
  // double range such as "1e999". from_chars takes no leading whitespace or '+'.
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
  return value;
}

// Keys match without regard to case, as in any INI file.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// An entry as the user may be shown it: printable ASCII, the value cut short.
std::string ShownEntry(const std::string& key, const std::string& value) {
  std::string shown = key + "=";
  for (size_t i = 0; i < value.size() && i < kShownValueLength; ++i)
    shown += value[i] >= ' ' && value[i] <= '~' ? value[i] : '?';
  // A 30-character value shows its first 24 characters followed by "...".
  if (value.size() > kShownValueLength) shown += "...";
  return shown;
}

} // namespace

std::string CalibrationFilePath() {
  const std::string folder = UserConfigFolder("vexa");
  // With no folder, the result is empty rather than a bare relative file name.
  if (folder.empty()) return {};
  return AppendName(folder, std::string(1, kNativeSeparator) + kFileName);
}

CalibrationsRead ReadCalibrations(const std::string& path) {
  std::error_code failed;
  const std::uintmax_t size = fs::file_size(FileSystemPath(path), failed);
  // The size is checked only when it could be read. If it could not, ReadFileBytes decides, and an
  // unreadable file gives an empty result that is not marked too large.
  if (!failed && size > kLargestCalibrationFile) {
    CalibrationsRead read;
    read.tooLarge = true;
    return read;
  }
  const std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes ? ReadCalibrationsText(*bytes) : CalibrationsRead{};
}

Calibrations LoadCalibrations(const std::string& path) {
  return ReadCalibrations(path).calibrations;
}

std::string CalibrationsText(const Calibrations& calibrations) {
  std::string text = std::string("[") + kSection + "]\n";
  for (const auto& [zoomCode, micrometres] : calibrations.All())
    text += KeyOf(zoomCode) + "=" + NumberText(micrometres) + "\n";
  return text;
}

CalibrationsRead ReadCalibrationsText(const std::string& text) {
  CalibrationsRead read;
  // The text is checked again, which bounds direct callers and a file that grew after its size was
  // checked.
  if (text.size() > kLargestCalibrationFile) {
    read.tooLarge = true;
    return read;
  }
  // The first value of each key, as a lookup would find it.
  std::map<std::string, std::string> values;
  for (auto& [key, value] : IniFile::Entries(text, kSection))
    values.emplace(UpperAscii(key), std::move(value));
  for (int code = 0; code < kZoomCodes; ++code) {
    const auto zoomCode = static_cast<uint8_t>(code);
    const std::string key = KeyOf(zoomCode);
    // Both sides are upper-cased, so "zoom0f=" matches zoom code 0x0F.
    const auto found = values.find(UpperAscii(key));
    const std::string valueText = found == values.end() ? std::string() : found->second;
    const std::optional<double> value = ParseNumber(valueText);
    // An entry is refused when its value does not parse or Set rejects it. A missing key or an
    // empty value is simply no calibration.
    if (!(value && read.calibrations.Set(zoomCode, *value)) && !valueText.empty())
      read.refused.push_back(ShownEntry(key, valueText));
  }
  return read;
}

Calibrations CalibrationsFromText(const std::string& text) {
  return ReadCalibrationsText(text).calibrations;
}

bool SaveCalibrations(const std::string& path, const Calibrations& calibrations, std::string* why) {
  std::error_code made;
  const fs::path folder = FileSystemPath(path).parent_path();
  // The error_code overload reports failure through made instead of throwing; a folder that
  // already exists is no error.
  if (!folder.empty()) fs::create_directories(folder, made);
  std::string reason = made.message();
  // The file is written only if the folder step succeeded; otherwise the reason is the creation
  // error.
  if (!made && ReplaceFileBytes(path, CalibrationsText(calibrations), &reason)) return true;
  if (why) *why = path + ": " + reason;
  return false;
}

} // namespace vexa

#pragma once
// The user's calibrations kept in an INI file of their own configuration folder:
//   [MicrometresPerPanelPixel]
//   Zoom0F=4.8648648648648649
// one key per calibrated zoom code (two upper-case hex digits), the value with a '.' decimal
// point. A missing or damaged file, or a damaged entry, reads as no calibration of that code;
// an entry whose value is no physical calibration (Calibrations.h) is refused and named, and a
// file larger than any calibration file is not read.
#include <cstdint>
#include <string>
#include <vector>

#include "scale/Calibrations.h"

namespace vexa {

// <user config folder>/vexa/calibration.ini (UserConfigFolder); empty when there is no such
// folder (neither XDG_CONFIG_HOME nor HOME, or APPDATA on Windows).
std::string CalibrationFilePath();

// 256 entries take 6 KB: a larger file is none that vexa wrote.
constexpr std::uintmax_t kLargestCalibrationFile = 64 * 1024;

struct CalibrationsRead {
  Calibrations calibrations;
  // The entries present whose value is not used, as "Zoom0F=1e308" (the value cut to 24
  // characters, bytes other than printable ASCII as '?'), in the order of their zoom codes.
  std::vector<std::string> refused;
  bool tooLarge = false; // larger than kLargestCalibrationFile: not read, no calibrations
};

// The calibrations the file holds; none when it is absent or cannot be read.
CalibrationsRead ReadCalibrations(const std::string& path);
Calibrations LoadCalibrations(const std::string& path);
// The INI text of calibrations, and back (entries that do not read as a physical calibration
// are left out).
std::string CalibrationsText(const Calibrations& calibrations);
CalibrationsRead ReadCalibrationsText(const std::string& text);
Calibrations CalibrationsFromText(const std::string& text);

// Writes calibrations as the whole new content of path, creating its folder when absent; the
// file is replaced atomically (a temporary file renamed over it), so a reader sees the old or
// the new content. false with the file's path and the system's reason in *why on failure
// ("/home/u/.config/vexa/calibration.ini: Permission denied"); the file is then as it was.
bool SaveCalibrations(const std::string& path, const Calibrations& calibrations,
                      std::string* why = nullptr);

} // namespace vexa

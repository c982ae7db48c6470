#pragma once
// The user's calibrations kept in an INI file of their own configuration folder:
//   [MicrometresPerPanelPixel]
//   Zoom0F=4.8648648648648649
// one key per calibrated zoom code (two upper-case hex digits), the value with a '.' decimal
// point. A missing or damaged file, or a damaged entry, reads as no calibration of that code.
#include <string>

#include "protocol/Calibrations.h"

namespace vexa {

// <user config folder>/vexa/calibration.ini (UserConfigFolder); empty when there is no such
// folder (neither XDG_CONFIG_HOME nor HOME, or APPDATA on Windows).
std::string CalibrationFilePath();

// The calibrations the file holds; none when it is absent or cannot be read.
Calibrations LoadCalibrations(const std::string& path);
// The INI text of calibrations, and back (entries that do not read as a value above 0 are
// left out).
std::string CalibrationsText(const Calibrations& calibrations);
Calibrations CalibrationsFromText(const std::string& text);

// Writes calibrations as the whole new content of path, creating its folder when absent; the
// file is replaced atomically (a temporary file renamed over it), so a reader sees the old or
// the new content. false with the system's reason in *why on failure; the file is then as it was.
bool SaveCalibrations(const std::string& path, const Calibrations& calibrations,
                      std::string* why = nullptr);

} // namespace vexa

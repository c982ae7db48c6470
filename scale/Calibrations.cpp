/*
 * Keeps one scale per zoom code in a map. Only values inside the physical range are admitted,
 * checked in Set. CalibrationFromLine turns a measured line and its known length into such a
 * scale, and it refuses results outside the same range.
 */
#include "scale/Calibrations.h"

#include <cmath>

namespace vexa {
namespace {

bool PositiveFinite(double value) { return std::isfinite(value) && value > 0.0; }

} // namespace

bool IsPhysicalCalibration(double micrometresPerPanelPixel) {
  // NaN fails both comparisons and infinities are out of range, so neither is kept.
  return micrometresPerPanelPixel >= kSmallestCalibration &&
         micrometresPerPanelPixel <= kLargestCalibration;
}

bool Calibrations::Set(uint8_t zoomCode, double micrometresPerPanelPixel) {
  if (!IsPhysicalCalibration(micrometresPerPanelPixel)) return false;
  // Setting a code that already has a value replaces it.
  byZoomCode_[zoomCode] = micrometresPerPanelPixel;
  return true;
}

// Erasing a code that has no calibration changes nothing.
void Calibrations::Reset(uint8_t zoomCode) { byZoomCode_.erase(zoomCode); }

std::optional<double> Calibrations::MicrometresPerPanelPixel(uint8_t zoomCode) const {
  const auto found = byZoomCode_.find(zoomCode);
  if (found == byZoomCode_.end()) return std::nullopt;
  return found->second;
}

std::optional<double> CalibrationFromLine(double lengthInPixels, double panelPixelsPerPixel,
                                          double knownMicrometres) {
  const double panelPixels = lengthInPixels * panelPixelsPerPixel;
  // The product can overflow to infinity or be 0, so it is checked after multiplying. For example,
  // a 100-pixel line at 0.5 panel pixels per pixel is 50 panel pixels, and 500 micrometres over it
  // gives 10 micrometres per panel pixel.
  if (!PositiveFinite(panelPixels) || !PositiveFinite(knownMicrometres)) return std::nullopt;
  const double micrometresPerPanelPixel = knownMicrometres / panelPixels;
  if (!IsPhysicalCalibration(micrometresPerPanelPixel)) return std::nullopt;
  return micrometresPerPanelPixel;
}

} // namespace vexa

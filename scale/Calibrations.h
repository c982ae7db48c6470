#pragma once
// The user's calibrations: one per zoom code, each the micrometres that one panel pixel (a pixel
// of the 320 x 240 zoom-corrected picture, the grid the ruler is drawn on; see PictureScale.h)
// measures on the specimen. A handheld microscope's scale changes with its distance to the
// specimen: a calibration holds for the distance it was made at.
#include <cstdint>
#include <map>
#include <optional>

namespace vexa {

// The scales a calibration may have, in micrometres per panel pixel: from a hundredth of a
// micrometre (far below what light resolves) to a centimetre (a 3 m wide field). The rulers'
// scales lie between 1.2 and 17.3.
constexpr double kSmallestCalibration = 0.01;
constexpr double kLargestCalibration = 10000.0;
bool IsPhysicalCalibration(double micrometresPerPanelPixel);

class Calibrations {
public:
  // Only values from kSmallestCalibration to kLargestCalibration are kept; Set returns false and
  // changes nothing otherwise.
  bool Set(uint8_t zoomCode, double micrometresPerPanelPixel);
  void Reset(uint8_t zoomCode);
  std::optional<double> MicrometresPerPanelPixel(uint8_t zoomCode) const;
  const std::map<uint8_t, double>& All() const { return byZoomCode_; }
  bool operator==(const Calibrations&) const = default;

private:
  std::map<uint8_t, double> byZoomCode_;
};

// The calibration a line gives: it is lengthInPixels long in pixels that each cover
// panelPixelsPerPixel panel pixels (PixelGrid), and the user says it measures
// knownMicrometres. None when either length is not a finite value above 0, or the result is
// no physical calibration.
std::optional<double> CalibrationFromLine(double lengthInPixels, double panelPixelsPerPixel,
                                          double knownMicrometres);

} // namespace vexa

#pragma once
// The user's calibrations: one per zoom code, each the micrometres that one panel pixel (a pixel
// of the 320 x 240 zoom-corrected picture, the grid the ruler is drawn on; see PictureScale.h)
// measures on the specimen. A handheld microscope's scale changes with its distance to the
// specimen: a calibration holds for the distance it was made at.
#include <cstdint>
#include <map>
#include <optional>

namespace vexa {

class Calibrations {
public:
  // Only finite values above 0 are kept; Set returns false and changes nothing otherwise.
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
// knownMicrometres. None when either length is not a finite value above 0.
std::optional<double> CalibrationFromLine(double lengthInPixels, double panelPixelsPerPixel,
                                          double knownMicrometres);

} // namespace vexa

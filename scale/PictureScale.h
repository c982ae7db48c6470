#pragma once
// The scale of a picture: micrometres per pixel of the pixels that are measured.
//
// The ruler's kRulerPixels pixels of the 320 x 240 panel measure RulerLength millimetres at a
// zoom code, so the panel's pixels (the zoom-corrected still picture, its cache bitmap and the
// JPEG that Save writes from it, and a live frame as shown) have the ruler's scale. Every other
// pixel grid is tied to the panel by how many panel pixels one of its pixels covers across (the
// ruler lies across; pixels are taken as square):
//   - a stored picture's own JPEG is drawn unscaled and enlarged by the zoom correction:
//     ZoomEnlargement(zoomCode) panel pixels per pixel, across and down alike (the drawn
//     picture's whole-pixel spans, 470 x 352 at 0x21, would make its pixels up to 0.14 %
//     wider than high);
//   - a live frame's own JPEG is stretched over the panel: 320 / its width.
// A calibration (Calibrations.h) is kept in panel pixels too, so that it holds for every grid.
#include <cstdint>
#include <optional>

#include "scale/Calibrations.h"

namespace vexa {

// A grid of pixels, by how many panel pixels one of its pixels covers across.
struct PixelGrid {
  double panelPixelsPerPixel = 1.0;

  // The panel itself: a zoom-corrected still picture, its cache bitmap, a live frame as shown.
  static PixelGrid Panel() { return {}; }
  // The device's JPEG of a stored picture of this zoom code.
  static PixelGrid StoredPicture(uint8_t zoomCode);
  // The JPEG of a live frame this many pixels wide (a width below 1 counts as the panel's).
  static PixelGrid LiveFrame(int frameWidth);
};

enum class ScaleSource {
  None,       // no ruler length and no calibration: measure in pixels
  Nominal,    // from the ruler's length at the zoom code
  Calibrated, // from the user's calibration of the zoom code
  File,       // stated by a picture file without a zoom code (PictureFileScale.h)
  Set,        // set by the user for one picture without a zoom code, kept in its sidecar
};

// The unit lengths are given in when the scale is known.
enum class LengthUnit { Micrometre, Millimetre };

struct PictureScale {
  ScaleSource source = ScaleSource::None;
  double micrometresPerPixel = 0.0; // 0 when source is None

  bool Known() const { return source != ScaleSource::None; }
  bool operator==(const PictureScale&) const = default;
};

// Micrometres per panel pixel by the ruler: RulerLength (to its hundredths of a millimetre, as
// its label shows it) over kRulerPixels. None where the zoom code has no ruler length.
std::optional<double> NominalMicrometresPerPanelPixel(uint8_t zoomCode);

// The scale of pixels of grid for a picture of zoomCode: the calibration of the zoom code where
// there is one, else the nominal scale, else none.
PictureScale ScaleOf(uint8_t zoomCode, const PixelGrid& grid, const Calibrations& calibrations);
// The same without calibrations.
PictureScale NominalScaleOf(uint8_t zoomCode, const PixelGrid& grid);

} // namespace vexa

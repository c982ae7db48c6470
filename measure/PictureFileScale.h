#pragma once
// The scale a picture file states itself, read from its bytes without decoding its pixels:
//   - a JPEG's JFIF density per centimetre (JpegDensity.h);
//   - a PNG's physical pixel size (pHYs) in pixels per metre;
//   - a TIFF's resolution per centimetre, or per ImageJ's unit where ImageJ wrote one
//     (TiffReader.h).
// A density per inch, or of no unit, is a printing size, not a scale. A scale outside
// kScaleRange is taken as none.
#include <optional>
#include <string>

namespace vexa {

// Micrometres per pixel a file may state, and a measurement be kept with: from a nanometre to a
// metre.
struct ScaleRange {
  double least;
  double most;
  bool Holds(double micrometresPerPixel) const;
};
constexpr ScaleRange kScaleRange{1e-3, 1e6};

// The scale a PNG's pHYs chunk (before its image data) states: 1e6 / pixels per metre across;
// none without one, or with its unit unknown.
std::optional<double> PngMicrometresPerPixel(const std::string& png);

// The PNG with its pHYs chunk stating micrometresPerPixel (inserted after IHDR), or with none
// when there is no scale or it does not fit the chunk; every other chunk as it was. The input
// unchanged when it is not a PNG.
std::string PngWithScale(const std::string& png, std::optional<double> micrometresPerPixel);

// The scale of a JPEG, PNG or TIFF file by its first bytes; none for another file or one
// that states none.
std::optional<double> FileMicrometresPerPixel(const std::string& bytes);

} // namespace vexa

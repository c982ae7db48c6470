#pragma once
// The scale of a JPEG as its JFIF density: pixels per centimetre across and down (units 2),
// written into the bytes as they are, without decoding or encoding anything. An existing JFIF
// APP0 segment gets its units and two densities changed in place; a JPEG without one gets a
// JFIF APP0 (version 1.01, no thumbnail) inserted right after its start-of-image marker, before
// any EXIF segment. Every other byte stays as it was, so the pixels are those of the original.
#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

// 10000 / micrometresPerPixel, to the nearest whole number; none when it is below 1 or rounds
// above 65535 (JFIF's 16 bits): scales from about 0.153 to 10000 micrometres per pixel fit.
// A scale outside that range is not written at all: the JPEG keeps the density it has.
std::optional<uint16_t> PixelsPerCentimetre(double micrometresPerPixel);

enum class DensityOutcome {
  Set,     // the bytes carry the density
  NotJpeg, // no start-of-image marker, or a segment runs past the end before the scan
};

struct JpegWithDensity {
  DensityOutcome outcome = DensityOutcome::NotJpeg;
  std::string bytes; // the changed JPEG; the input unchanged when not Set
};

JpegWithDensity SetJpegDensity(const std::string& jpeg, uint16_t pixelsPerCentimetre);

// The JPEG carrying micrometresPerPixel as its density where PixelsPerCentimetre has one for it;
// otherwise (no scale, 0, or one out of range) the JPEG as it is.
std::string JpegWithScale(const std::string& jpeg, double micrometresPerPixel);

// The JFIF density of a JPEG: units (0 none, 1 per inch, 2 per centimetre) and the two
// densities; none when it has no JFIF APP0 segment before its scan.
struct JfifDensity {
  uint8_t units = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  bool operator==(const JfifDensity&) const = default;
};
std::optional<JfifDensity> ReadJpegDensity(const std::string& jpeg);

// The scale a density states, 10000 / pixels per centimetre across; none unless its units are
// centimetres (a density per inch is a printing size, not a scale) and it is above 0.
std::optional<double> MicrometresPerPixelOf(const JfifDensity& density);

} // namespace vexa

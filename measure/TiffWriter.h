#pragma once
// A picture as an uncompressed baseline TIFF (little-endian, RGB, 8 bits a sample, one strip)
// that carries its scale: XResolution and YResolution in pixels per centimetre with
// ResolutionUnit 3, and the ImageDescription "ImageJ=\nunit=um\n", with which ImageJ opens it
// calibrated in micrometres (it converts the centimetre resolution to micrometres for the unit
// "um"; with "micron" it would take the centimetre figure for micrometres).
#include <QImage>
#include <optional>
#include <string>

namespace vexa {

// The TIFF file's bytes; without a scale (none, or not finite and above 0) it has no resolution
// tags and no description.
std::string TiffBytes(const QImage& image, std::optional<double> micrometresPerPixel);

} // namespace vexa

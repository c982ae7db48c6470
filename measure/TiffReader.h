#pragma once
// The first picture of a TIFF file, read by the program itself: the TIFFs it writes
// (TiffWriter.h) and those ImageJ writes by default, that is uncompressed, 8 bits a sample,
// grey (black or white as zero) or RGB (with or without one extra sample), interleaved, in
// strips, in either byte order. Qt's own readers have no TIFF reader in every build.
#include <QImage>
#include <optional>
#include <string>

namespace vexa {

// The most pixels a TIFF is decoded with (8192 x 8192).
constexpr long long kMaxTiffPixels = 8192LL * 8192LL;

// The bytes begin as a TIFF file does ("II*\0" or "MM\0*").
bool IsTiff(const std::string& bytes);

// The first picture as RGB32; a null image when it is not such a TIFF, is larger than
// kMaxTiffPixels or its strips run past the end of the bytes.
QImage DecodeTiff(const std::string& tiff);

// The scale the first picture's resolution states: 10000 / XResolution with ResolutionUnit
// centimetre; with no unit (ResolutionUnit 1), per the "unit=" of an ImageJ description
// ("nm", "um", "micron", "µm", "mm", "cm", "m"). None for a resolution per inch, a TIFF
// without one, or a unit that is none of these.
std::optional<double> TiffMicrometresPerPixel(const std::string& tiff);

} // namespace vexa

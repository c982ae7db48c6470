#pragma once
// The TIFF field types, tags and values that vexa writes and reads.
#include <cstdint>

namespace vexa::tiff {

enum Type : uint16_t { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

enum Tag : uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kImageDescription = 270,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kYResolution = 283,
  kPlanarConfiguration = 284,
  kResolutionUnit = 296,
};

constexpr uint16_t kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2; // photometric interpretations
constexpr uint16_t kNoUnit = 1, kCentimetre = 3;                 // resolution units
constexpr uint32_t kEntrySize = 12;                              // bytes of a directory entry
constexpr double kMicrometresPerCentimetre = 10000.0;

} // namespace vexa::tiff

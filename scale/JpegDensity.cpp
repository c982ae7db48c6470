/*
 * Reads and writes a JPEG's JFIF density without decoding the image. FindJfif walks the marker
 * segments from the start of image to the first scan or end of image. It checks every segment
 * length and records where the first JFIF APP0 segment begins. SetJpegDensity patches that segment
 * in place, or inserts a new 18-byte one after the start-of-image marker. ReadJpegDensity reads
 * the same fields back. Separate functions convert between micrometres per pixel and whole pixels
 * per centimetre.
 */
#include "scale/JpegDensity.h"

#include <cmath>

namespace vexa {
namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kTem = 0x01;
constexpr uint8_t kRestart0 = 0xD0, kRestart7 = 0xD7;
constexpr uint8_t kUnitsPerCentimetre = 2;
constexpr double kMicrometresPerCentimetre = 10000.0;
constexpr char kJfifIdentifier[] = {'J', 'F', 'I', 'F', '\0'};

// Offsets inside a JFIF APP0 segment, counted from its 0xFF: marker (2), length (2),
// identifier (5), version (2), units (1), x density (2), y density (2), thumbnail size (2).
constexpr size_t kIdentifierAt = 4;
// 2 marker bytes, 2 length bytes, 5 identifier bytes and 2 version bytes put the units at offset
// 11.
constexpr size_t kUnitsAt = 11;
constexpr size_t kXDensityAt = 12;
constexpr size_t kYDensityAt = 14;
// The whole segment is 18 bytes, so its length field, which excludes the marker, is 16.
constexpr size_t kJfifSegmentSize = 18;

// The cast to uint8_t keeps bytes above 0x7F from being read as negative.
uint8_t ByteAt(const std::string& bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

uint16_t BigEndianAt(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>((ByteAt(bytes, at) << 8) | ByteAt(bytes, at + 1));
}

void PutBigEndian(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// TEM and RST0..RST7 carry no length field, so the walk steps over just their two bytes.
bool StandsAlone(uint8_t marker) {
  return marker == kTem || (marker >= kRestart0 && marker <= kRestart7);
}

bool IsJfifApp0(const std::string& bytes, size_t segment, size_t length) {
  // Requiring a length of at least 16 keeps the units and densities inside the segment. The caller
  // has already checked that the segment fits in the bytes, and the identifier comparison includes
  // its NUL.
  return ByteAt(bytes, segment + 1) == kApp0 && length >= kJfifSegmentSize - 2 &&
         bytes.compare(segment + kIdentifierAt, sizeof kJfifIdentifier,
                       std::string(kJfifIdentifier, sizeof kJfifIdentifier)) == 0;
}

struct Segments {
  bool wellFormed = false;        // a start of image, and whole segments up to the scan
  std::optional<size_t> jfifApp0; // where the JFIF APP0 segment begins
};

// Walks the segments between the start of image and the scan.
Segments FindJfif(const std::string& bytes) {
  Segments found;
  if (bytes.size() < 4 || ByteAt(bytes, 0) != kMarker || ByteAt(bytes, 1) != kStartOfImage)
    return found;
  size_t at = 2;
  // The loop requires two readable bytes, the 0xFF and the marker code.
  while (at + 1 < bytes.size()) {
    if (ByteAt(bytes, at) != kMarker) return found;
    const uint8_t marker = ByteAt(bytes, at + 1);
    // Stepping one byte makes the next 0xFF the start of the marker.
    if (marker == kMarker) { // fill byte
      ++at;
      continue;
    }
    // Entropy-coded data is never walked; stopping at the scan or end of image is what makes the
    // bytes well-formed.
    if (marker == kStartOfScan || marker == kEndOfImage) {
      found.wellFormed = true;
      return found;
    }
    if (StandsAlone(marker)) {
      at += 2;
      continue;
    }
    if (at + 4 > bytes.size()) return found;
    const size_t length = BigEndianAt(bytes, at + 2);
    // The length counts its own two bytes, so a value below 2 is invalid. For example, an APP0 of
    // length 16 at offset 2 puts the next marker at 20.
    if (length < 2 || at + 2 + length > bytes.size()) return found;
    // Only the first JFIF APP0 is recorded; later ones are left as they are.
    if (!found.jfifApp0 && IsJfifApp0(bytes, at, length)) found.jfifApp0 = at;
    at += 2 + length;
  }
  // Running out of bytes before a scan leaves wellFormed false.
  return found;
}

std::string NewJfifApp0(uint16_t density) {
  // Marker 0xFF 0xE0 followed by length 0x0010.
  std::string segment = {char(kMarker), char(kApp0), 0, 16};
  segment.append(kJfifIdentifier, sizeof kJfifIdentifier);
  // Version 1 and 01, units 2, four zero density bytes that are filled in below, and a 0 x 0
  // thumbnail.
  segment += {1, 1, char(kUnitsPerCentimetre), 0, 0, 0, 0, 0, 0};
  PutBigEndian(segment, kXDensityAt, density);
  PutBigEndian(segment, kYDensityAt, density);
  return segment;
}

} // namespace

std::optional<uint16_t> PixelsPerCentimetre(double micrometresPerPixel) {
  if (!std::isfinite(micrometresPerPixel) || micrometresPerPixel <= 0.0) return std::nullopt;
  const double density = kMicrometresPerCentimetre / micrometresPerPixel;
  // The density is rounded to the nearest whole number. For example, 4.8648648648648649
  // micrometres gives 2055.56, which rounds to 2056. A density below 1 means more than 10000
  // micrometres per pixel, and a rounded density above 65535 means less than about 0.1526.
  if (density < 1.0 || std::round(density) > 65535.0) return std::nullopt;
  return static_cast<uint16_t>(std::round(density));
}

JpegWithDensity SetJpegDensity(const std::string& jpeg, uint16_t pixelsPerCentimetre) {
  const Segments segments = FindJfif(jpeg);
  // A zero density is refused the same way as a malformed JPEG, and the input is returned
  // unchanged.
  if (!segments.wellFormed || pixelsPerCentimetre == 0) return {DensityOutcome::NotJpeg, jpeg};
  JpegWithDensity result{DensityOutcome::Set, jpeg};
  if (segments.jfifApp0) {
    const size_t at = *segments.jfifApp0;
    // Only the units and the two densities change; the segment's length and all other bytes stay
    // as they were.
    result.bytes[at + kUnitsAt] = static_cast<char>(kUnitsPerCentimetre);
    PutBigEndian(result.bytes, at + kXDensityAt, pixelsPerCentimetre);
    PutBigEndian(result.bytes, at + kYDensityAt, pixelsPerCentimetre);
  } else {
    // Inserting at offset 2 places the segment right after the start-of-image marker and shifts
    // every later byte by 18.
    result.bytes.insert(2, NewJfifApp0(pixelsPerCentimetre));
  }
  return result;
}

std::string JpegWithScale(const std::string& jpeg, double micrometresPerPixel) {
  const std::optional<uint16_t> density = PixelsPerCentimetre(micrometresPerPixel);
  return density ? SetJpegDensity(jpeg, *density).bytes : jpeg;
}

std::optional<double> MicrometresPerPixelOf(const JfifDensity& density) {
  // Only x is used: a density of 2056 per centimetre gives about 4.8638 micrometres per pixel.
  if (density.units != kUnitsPerCentimetre || density.x == 0) return std::nullopt;
  return kMicrometresPerCentimetre / density.x;
}

std::optional<JfifDensity> ReadJpegDensity(const std::string& jpeg) {
  const Segments segments = FindJfif(jpeg);
  if (!segments.wellFormed || !segments.jfifApp0) return std::nullopt;
  const size_t at = *segments.jfifApp0;
  // These offsets lie inside the string, because IsJfifApp0 required a length of at least 16 and
  // FindJfif had already checked that the segment fits.
  return JfifDensity{ByteAt(jpeg, at + kUnitsAt), BigEndianAt(jpeg, at + kXDensityAt),
                     BigEndianAt(jpeg, at + kYDensityAt)};
}

} // namespace vexa

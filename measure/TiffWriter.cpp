/*
 * Serialises a QImage as a little-endian, single-strip RGB TIFF, optionally with resolution tags
 * and an ImageJ description that carry its scale. TiffBytes flattens the pixels with RgbRows and
 * builds the sorted entries with EntriesOf. It then lays out the header, the directory, the
 * out-of-line values and the strip. The strip's offset is derived from the value sizes before
 * anything is written, then patched into the StripOffsets entry.
 */
#include "measure/TiffWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "measure/TiffFields.h"

namespace vexa {
namespace {

using namespace tiff;

constexpr uint16_t kNoCompression = 1, kChunky = 1;
constexpr uint32_t kHeaderSize = 8;
// sizeof includes the closing NUL, so the description is written with its terminator, as a TIFF
// ASCII count expects.
constexpr char kImageJDescription[] = "ImageJ=\nunit=um\n";

// Writes the low byte first; bytes beyond the value's width become zero.
void PutLittle(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Shorts(std::initializer_list<uint16_t> values) {
  std::string bytes;
  for (uint16_t value : values) PutLittle(bytes, value, 2);
  return bytes;
}

std::string Long(uint32_t value) {
  std::string bytes;
  PutLittle(bytes, value, 4);
  return bytes;
}

// pixelsPerCentimetre as numerator / denominator, the denominator as large a power of ten as
// keeps the numerator within 32 bits.
std::string Rational(double value) {
  // For example, 5000 pixels per centimetre times 1000000 exceeds 32 bits, while times 100000 it
  // gives 500000000, so the value is stored as 500000000 / 100000. A value too large even over 1
  // is clamped to the 32-bit maximum.
  uint64_t denominator = 1000000;
  while (denominator > 1 && std::round(value * static_cast<double>(denominator)) >
                                std::numeric_limits<uint32_t>::max())
    denominator /= 10;
  const double numerator = std::min(std::round(value * static_cast<double>(denominator)),
                                    static_cast<double>(std::numeric_limits<uint32_t>::max()));
  return Long(static_cast<uint32_t>(numerator)) + Long(static_cast<uint32_t>(denominator));
}

// One directory entry before layout; count is in units of the type, not in bytes.
struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  std::string value; // little-endian; placed after the directory when longer than 4 bytes
};

// StripOffsets holds 0 until TiffBytes knows where the strip goes. Replacing it keeps its 4-byte
// size, so the layout stays the same. The three SHORTs of BitsPerSample (6 bytes) always go out of
// line.
std::vector<Entry> EntriesOf(const QImage& image, std::optional<double> micrometresPerPixel,
                             uint32_t stripBytes) {
  const auto width = static_cast<uint32_t>(image.width());
  const auto height = static_cast<uint32_t>(image.height());
  std::vector<Entry> entries = {
      {kImageWidth, kLong, 1, Long(width)},
      {kImageLength, kLong, 1, Long(height)},
      {kBitsPerSample, kShort, 3, Shorts({8, 8, 8})},
      {kCompression, kShort, 1, Shorts({kNoCompression})},
      {kPhotometric, kShort, 1, Shorts({kRgb})},
      {kStripOffsets, kLong, 1, Long(0)}, // filled in once the layout is known
      {kSamplesPerPixel, kShort, 1, Shorts({3})},
      {kRowsPerStrip, kLong, 1, Long(height)},
      {kStripByteCounts, kLong, 1, Long(stripBytes)},
      {kPlanarConfiguration, kShort, 1, Shorts({kChunky})},
  };
  // A scale that is absent, infinite, NaN or not above 0 leaves out all four scale entries. For
  // example, 2 micrometres per pixel gives 10000 / 2 = 5000 pixels per centimetre on both axes.
  if (micrometresPerPixel && std::isfinite(*micrometresPerPixel) && *micrometresPerPixel > 0.0) {
    const double perCentimetre = kMicrometresPerCentimetre / *micrometresPerPixel;
    const std::string description(kImageJDescription, sizeof kImageJDescription);
    entries.push_back(
        {kImageDescription, kAscii, static_cast<uint32_t>(description.size()), description});
    entries.push_back({kXResolution, kRational, 1, Rational(perCentimetre)});
    entries.push_back({kYResolution, kRational, 1, Rational(perCentimetre)});
    entries.push_back({kResolutionUnit, kShort, 1, Shorts({kCentimetre})});
  }
  // TIFF directories list entries in ascending tag order, and the scale entries pushed last would
  // otherwise follow the base ones.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  return entries;
}

std::string RgbRows(const QImage& image) {
  // Copying rowBytes from each scanline drops the padding QImage adds to align lines; width 3
  // gives 9 bytes out of 12.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const auto rowBytes = static_cast<size_t>(rgb.width()) * 3;
  std::string pixels;
  pixels.reserve(rowBytes * static_cast<size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
  return pixels;
}

// Values are padded to an even size so each following offset stays on a word boundary; 17 bytes
// take 18.
uint32_t EvenSize(size_t size) { return static_cast<uint32_t>(size + (size & 1)); }

} // namespace

std::string TiffBytes(const QImage& image, std::optional<double> micrometresPerPixel) {
  const std::string pixels = RgbRows(image);
  std::vector<Entry> entries =
      EntriesOf(image, micrometresPerPixel, static_cast<uint32_t>(pixels.size()));

  // Header, directory, the values that do not fit an entry, then the strip.
  const uint32_t directorySize = 2 + kEntrySize * static_cast<uint32_t>(entries.size()) + 4;
  // The out-of-line values are summed in entry order, the same order they are appended below, so
  // stripOffset matches where the pixels land. With a scale, they are 6 + 18 + 8 + 8 = 40 bytes.
  uint32_t stripOffset = kHeaderSize + directorySize;
  for (const Entry& entry : entries)
    if (entry.value.size() > 4) stripOffset += EvenSize(entry.value.size());
  for (Entry& entry : entries)
    if (entry.tag == kStripOffsets) entry.value = Long(stripOffset);

  // "II" and 42 mark a little-endian TIFF, and the first directory follows the 8-byte header
  // directly.
  std::string out = "II";
  PutLittle(out, 42, 2);
  PutLittle(out, kHeaderSize, 4);
  PutLittle(out, entries.size(), 2);
  uint32_t valueOffset = kHeaderSize + directorySize;
  std::string values;
  for (const Entry& entry : entries) {
    PutLittle(out, entry.tag, 2);
    PutLittle(out, entry.type, 2);
    PutLittle(out, entry.count, 4);
    // A value of up to 4 bytes sits in the entry itself, padded with zeros.
    if (entry.value.size() <= 4) {
      out += entry.value + std::string(4 - entry.value.size(), '\0');
      continue;
    }
    PutLittle(out, valueOffset, 4);
    values += entry.value;
    if (entry.value.size() & 1) values += '\0';
    valueOffset += EvenSize(entry.value.size());
  }
  PutLittle(out, 0, 4); // no further directory
  return out + values + pixels;
}

} // namespace vexa

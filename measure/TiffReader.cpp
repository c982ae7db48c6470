/*
 * Decodes the first picture of a narrow kind of TIFF into a QImage and reads its scale in
 * micrometres per pixel. Directory indexes the first directory's entries by tag and reads their
 * values in the file's byte order, checking each value range against the end of the bytes.
 * LayoutOf turns those fields into a Layout or rejects unsupported forms, and DecodeTiff then
 * walks the rows strip by strip through PixelAt. TiffMicrometresPerPixel uses the same Directory
 * for XResolution and ResolutionUnit, and with no unit it also reads the ImageJ description's
 * unit. Directory keeps a reference to the bytes, so the bytes must outlive it.
 */
#include "measure/TiffReader.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "measure/TiffFields.h"

namespace vexa {
namespace {

using namespace tiff;

// Caps the entry count read from the directory, so a corrupt count cannot make the constructor
// scan or index a huge range.
constexpr size_t kMostEntries = 4096;

// The fields of a TIFF's first directory, read in its byte order.
class Directory {
public:
  // Valid stays false unless the header matches, the count is within kMostEntries and all entries
  // lie inside the bytes. A leading 'M' selects big-endian. When a tag appears twice, the later
  // entry's offset is kept.
  explicit Directory(const std::string& bytes) : bytes_(bytes) {
    if (!IsTiff(bytes)) return;
    bigEndian_ = bytes[0] == 'M';
    // IsTiff guarantees at least 8 bytes, so the first directory's offset at bytes 4..7 can be
    // read.
    const uint64_t at = Unsigned(4, 4);
    if (at + 2 > bytes.size()) return;
    const uint64_t count = Unsigned(at, 2);
    if (count > kMostEntries || at + 2 + count * kEntrySize > bytes.size()) return;
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t entry = at + 2 + i * kEntrySize;
      entries_[static_cast<uint16_t>(Unsigned(entry, 2))] = entry;
    }
    valid_ = true;
  }

  bool Valid() const { return valid_; }

  // The values of a SHORT or LONG field; empty when absent, of another type or past the end.
  std::vector<uint64_t> Numbers(uint16_t tag) const {
    const auto found = entries_.find(tag);
    if (found == entries_.end()) return {};
    // Within an entry, the type is at +2, the count at +4 and the value or its offset at +8.
    const uint64_t type = Unsigned(found->second + 2, 2);
    const uint64_t count = Unsigned(found->second + 4, 4);
    const int size = type == kShort ? 2 : type == kLong ? 4 : 0;
    if (size == 0) return {};
    // count * size cannot overflow, since count has at most 32 bits and size is 2 or 4. For
    // example, 3 SHORTs take 6 bytes, so they lie at the offset stored in the entry.
    const std::optional<uint64_t> at = ValuesAt(found->second, count * size);
    if (!at) return {};
    std::vector<uint64_t> values;
    values.reserve(count);
    for (uint64_t i = 0; i < count; ++i) values.push_back(Unsigned(*at + i * size, size));
    return values;
  }

  // Gives only the first value of the field, or none when Numbers gives nothing.
  std::optional<uint64_t> Number(uint16_t tag) const {
    const std::vector<uint64_t> values = Numbers(tag);
    if (values.empty()) return std::nullopt;
    return values.front();
  }

  std::optional<double> Rational(uint16_t tag) const {
    const auto found = entries_.find(tag);
    if (found == entries_.end() || Unsigned(found->second + 2, 2) != kRational) return std::nullopt;
    // A RATIONAL is two LONGs, 8 bytes, so it always lies at the entry's offset. A zero
    // denominator gives none; 50000 over 10 gives 5000.
    const std::optional<uint64_t> at = ValuesAt(found->second, 8);
    if (!at || Unsigned(*at + 4, 4) == 0) return std::nullopt;
    return static_cast<double>(Unsigned(*at, 4)) / static_cast<double>(Unsigned(*at + 4, 4));
  }

  std::string Text(uint16_t tag) const {
    const auto found = entries_.find(tag);
    if (found == entries_.end() || Unsigned(found->second + 2, 2) != kAscii) return {};
    const uint64_t count = Unsigned(found->second + 4, 4);
    const std::optional<uint64_t> at = ValuesAt(found->second, count);
    if (!at) return {};
    // A TIFF ASCII count includes the terminating NUL. Cutting at the first NUL also drops any
    // padding or further strings.
    const std::string text = bytes_.substr(*at, count);
    return text.substr(0, text.find('\0'));
  }

private:
  uint64_t Unsigned(uint64_t at, int size) const {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
      // Big-endian takes the bytes in order and little-endian from the last one, so the most
      // significant byte is always shifted in first. The bounds come from the constructor's checks
      // or from ValuesAt.
      const uint64_t byte = static_cast<uint8_t>(bytes_[at + (bigEndian_ ? i : size - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

  // Where the values of an entry lie: in the entry when they fit four bytes, else at its
  // offset; none when they run past the end.
  std::optional<uint64_t> ValuesAt(uint64_t entry, uint64_t size) const {
    const uint64_t at = size <= 4 ? entry + 8 : Unsigned(entry + 8, 4);
    // Compares against size() - size instead of adding to at, so a huge stored offset cannot wrap
    // around.
    if (size > bytes_.size() || at > bytes_.size() - size) return std::nullopt;
    return at;
  }

  const std::string& bytes_;
  bool bigEndian_ = false;
  bool valid_ = false;
  std::map<uint16_t, uint64_t> entries_; // tag -> the entry's offset
};

// The layout of pixels DecodeTiff reads.
struct Layout {
  uint64_t width = 0, height = 0, samples = 0;
  uint16_t photometric = kBlackIsZero;
  uint64_t rowsPerStrip = 0;
  std::vector<uint64_t> offsets; // of each strip
};

// Missing fields take defaults: one sample, no compression, planar 1 and one strip spanning the
// height. An absent BitsPerSample passes; when present, every listed value must be 8. For example,
// RGB with 4 samples passes, while grey with 3 does not.
std::optional<Layout> LayoutOf(const Directory& directory) {
  Layout layout;
  layout.width = directory.Number(kImageWidth).value_or(0);
  layout.height = directory.Number(kImageLength).value_or(0);
  layout.samples = directory.Number(kSamplesPerPixel).value_or(1);
  layout.photometric = static_cast<uint16_t>(directory.Number(kPhotometric).value_or(99));
  layout.rowsPerStrip = directory.Number(kRowsPerStrip).value_or(layout.height);
  layout.offsets = directory.Numbers(kStripOffsets);
  const std::vector<uint64_t> bits = directory.Numbers(kBitsPerSample);
  for (uint64_t b : bits)
    if (b != 8) return std::nullopt;
  const bool grey = layout.photometric == kWhiteIsZero || layout.photometric == kBlackIsZero;
  const bool samplesFit =
      grey ? layout.samples == 1 || layout.samples == 2
           : layout.photometric == kRgb && (layout.samples == 3 || layout.samples == 4);
  if (!samplesFit || directory.Number(kCompression).value_or(1) != 1 ||
      directory.Number(kPlanarConfiguration).value_or(1) != 1)
    return std::nullopt;
  if (layout.width == 0 || layout.height == 0 ||
      layout.width * layout.height > static_cast<uint64_t>(kMaxTiffPixels))
    return std::nullopt;
  // A zero or oversized RowsPerStrip is taken to mean one strip for the whole image.
  if (layout.rowsPerStrip == 0 || layout.rowsPerStrip > layout.height)
    layout.rowsPerStrip = layout.height;
  // This is ceiling division: height 100 with 30 rows per strip needs 4 strips, so at least 4
  // offsets are required.
  const uint64_t strips = (layout.height + layout.rowsPerStrip - 1) / layout.rowsPerStrip;
  if (layout.offsets.size() < strips) return std::nullopt;
  return layout;
}

// sample points at a pixel's first sample, so a fourth RGB sample or a second grey sample is
// ignored. WhiteIsZero inverts the value, so 0 becomes 255.
QRgb PixelAt(const unsigned char* sample, const Layout& layout) {
  if (layout.photometric == kRgb) return qRgb(sample[0], sample[1], sample[2]);
  const int grey = layout.photometric == kWhiteIsZero ? 255 - sample[0] : sample[0];
  return qRgb(grey, grey, grey);
}

// The micrometres of one ImageJ unit; none for a unit it does not name as a length.
std::optional<double> MicrometresOfUnit(const std::string& unit) {
  // Keys match exactly and case-sensitively. "mm" gives 1000, so 0.5 pixels per unit becomes 2000
  // micrometres per pixel.
  static const std::map<std::string, double> kUnits = {
      {"nm", 1e-3},   {"um", 1.0},    {"micron", 1.0}, {"microns", 1.0}, {"\xC2\xB5m", 1.0},
      {"\xB5m", 1.0}, {"mm", 1000.0}, {"cm", 1e4},     {"m", 1e6},       {"meter", 1e6}};
  const auto found = kUnits.find(unit);
  if (found == kUnits.end()) return std::nullopt;
  return found->second;
}

// The "unit=" of an ImageJ description ("ImageJ=...\nunit=um\n..."); empty for another one.
std::string ImageJUnit(const std::string& description) {
  // The description must start with "ImageJ=". Searching for "\nunit=" finds the key only at a
  // line start. For example, "ImageJ=1.53\nunit=mm\r\n..." gives "mm" once the CR is dropped.
  // Without a later newline, the unit runs to the end.
  if (description.rfind("ImageJ=", 0) != 0) return {};
  const size_t at = description.find("\nunit=");
  if (at == std::string::npos) return {};
  const size_t from = at + 6;
  std::string unit = description.substr(from, description.find('\n', from) - from);
  if (!unit.empty() && unit.back() == '\r') unit.pop_back();
  return unit;
}

} // namespace

bool IsTiff(const std::string& bytes) {
  // Eight bytes hold the byte-order mark, the 42 and the first directory's offset, which Directory
  // reads next.
  return bytes.size() >= 8 && (bytes.compare(0, 4, std::string("II*\0", 4)) == 0 ||
                               bytes.compare(0, 4, std::string("MM\0*", 4)) == 0);
}

QImage DecodeTiff(const std::string& tiff) {
  const Directory directory(tiff);
  if (!directory.Valid()) return {};
  const std::optional<Layout> layout = LayoutOf(directory);
  if (!layout) return {};
  // Rows within a strip are taken as packed with no padding. For example, width 640 RGB gives 1920
  // bytes per row, and row 35 with 16 rows per strip lies in strip 2, 3 * 1920 bytes in.
  const uint64_t rowBytes = layout->width * layout->samples;
  QImage image(static_cast<int>(layout->width), static_cast<int>(layout->height),
               QImage::Format_RGB32);
  // The QImage is null when it cannot be allocated.
  if (image.isNull()) return {};
  for (uint64_t y = 0; y < layout->height; ++y) {
    const uint64_t strip = y / layout->rowsPerStrip;
    const uint64_t at = layout->offsets[strip] + (y % layout->rowsPerStrip) * rowBytes;
    // Each row is checked against the end of the bytes on its own, and one short row drops the
    // whole image. StripByteCounts is not read.
    if (at > tiff.size() || tiff.size() - at < rowBytes) return {};
    const auto* samples = reinterpret_cast<const unsigned char*>(tiff.data() + at);
    // Format_RGB32 stores each pixel as one QRgb, so the scanline can be written as an array of
    // them.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (uint64_t x = 0; x < layout->width; ++x)
      line[x] = PixelAt(samples + x * layout->samples, *layout);
  }
  return image;
}

std::optional<double> TiffMicrometresPerPixel(const std::string& tiff) {
  const Directory directory(tiff);
  if (!directory.Valid()) return std::nullopt;
  const std::optional<double> perUnit = directory.Rational(kXResolution);
  // A zero resolution gives none; the unit division below would need it to be positive.
  if (!perUnit || !(*perUnit > 0.0)) return std::nullopt;
  // Only XResolution is used. An absent ResolutionUnit counts as 2, the TIFF inch, which gives
  // none. For example, 5000 pixels per centimetre gives 10000 / 5000 = 2 micrometres per pixel.
  const uint64_t unit = directory.Number(kResolutionUnit).value_or(2);
  if (unit == kCentimetre) return kMicrometresPerCentimetre / *perUnit;
  if (unit != kNoUnit) return std::nullopt;
  const std::optional<double> micrometres =
      MicrometresOfUnit(ImageJUnit(directory.Text(kImageDescription)));
  if (!micrometres) return std::nullopt;
  return *micrometres / *perUnit;
}

} // namespace vexa

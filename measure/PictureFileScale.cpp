/*
 * Reads and writes the scale that a picture file states in its own metadata. For a PNG it walks
 * the chunks: PngMicrometresPerPixel takes the pHYs found before the image data, and PngWithScale
 * rebuilds the file without any pHYs and inserts a fresh one after IHDR. For TIFF and JPEG it
 * defers to TiffReader and JpegDensity. Every scale read or written is held to kScaleRange.
 */
#include "measure/PictureFileScale.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scale/JpegDensity.h"
#include "measure/TiffReader.h"

namespace vexa {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t kSignatureSize = 8;
// A chunk is its data plus 4 bytes of length, 4 of type and 4 of CRC.
constexpr size_t kChunkOverhead = 12; // length, type, CRC
// The pHYs data is two 4-byte pixel counts, for x and then y, followed by one unit byte.
constexpr size_t kPhysSize = 9;
constexpr uint8_t kPerMetre = 1;
constexpr double kMicrometresPerMetre = 1e6;

// The caller must ensure four bytes exist at at; ChunkAt does so before any field is read.
uint32_t BigEndianAt(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Computes the CRC that PNG keeps for each chunk, over its type and data, with the table built
// once on first use.
uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool IsPng(const std::string& bytes) {
  return bytes.size() >= kSignatureSize && bytes.compare(0, kSignatureSize, kPngSignature) == 0;
}

struct Chunk {
  size_t at;   // of its length field
  size_t size; // with length, type and CRC
  std::string type;
};

// The chunk at, when it lies within the bytes.
std::optional<Chunk> ChunkAt(const std::string& png, size_t at) {
  // The subtractions are ordered so that no unsigned value wraps: first at must lie within the
  // bytes, then 12 bytes must remain.
  if (png.size() < at || png.size() - at < kChunkOverhead) return std::nullopt;
  const uint32_t length = BigEndianAt(png, at);
  // A length that runs past the end of the bytes ends the walk instead of reading beyond them.
  if (png.size() - at - kChunkOverhead < length) return std::nullopt;
  return Chunk{at, length + kChunkOverhead, png.substr(at + 4, 4)};
}

// Writes the same count for x and y, so pixels are square, with the unit set to metres.
std::string PhysChunk(uint32_t pixelsPerMetre) {
  std::string typeAndData = "pHYs";
  PutBigEndian(typeAndData, pixelsPerMetre);
  PutBigEndian(typeAndData, pixelsPerMetre);
  typeAndData += static_cast<char>(kPerMetre);
  std::string chunk;
  PutBigEndian(chunk, kPhysSize);
  chunk += typeAndData;
  PutBigEndian(chunk, Crc32(typeAndData));
  return chunk;
}

// The value is rounded to whole pixels per metre; for example 0.8 µm/px gives 1250000. Results
// below 1 or above INT32_MAX do not fit the chunk and give none.
std::optional<uint32_t> PixelsPerMetre(std::optional<double> micrometresPerPixel) {
  if (!micrometresPerPixel || !kScaleRange.Holds(*micrometresPerPixel)) return std::nullopt;
  const double perMetre = std::round(kMicrometresPerMetre / *micrometresPerPixel);
  if (perMetre < 1.0 || perMetre > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(perMetre);
}

std::optional<double> InRange(std::optional<double> micrometresPerPixel) {
  if (!micrometresPerPixel || !kScaleRange.Holds(*micrometresPerPixel)) return std::nullopt;
  return micrometresPerPixel;
}

} // namespace

bool ScaleRange::Holds(double micrometresPerPixel) const {
  return std::isfinite(micrometresPerPixel) && micrometresPerPixel >= least &&
         micrometresPerPixel <= most;
}

std::optional<double> PngMicrometresPerPixel(const std::string& png) {
  if (!IsPng(png)) return std::nullopt;
  // The walk stops at the first IDAT, or at a chunk that does not fit the bytes.
  for (std::optional<Chunk> chunk = ChunkAt(png, kSignatureSize); chunk && chunk->type != "IDAT";
       chunk = ChunkAt(png, chunk->at + chunk->size)) {
    // A pHYs with any other length is skipped, as if it were absent.
    if (chunk->type != "pHYs" || chunk->size != kPhysSize + kChunkOverhead) continue;
    const uint32_t perMetre = BigEndianAt(png, chunk->at + 8);
    // A unit other than metres, or a count of zero (which would divide by zero), means no scale.
    // Only the x count is read.
    if (png[chunk->at + 16] != static_cast<char>(kPerMetre) || perMetre == 0) return std::nullopt;
    // For example, 1250000 per metre gives 0.8 µm/px, which is then held to kScaleRange.
    return InRange(kMicrometresPerMetre / perMetre);
  }
  return std::nullopt;
}

std::string PngWithScale(const std::string& png, std::optional<double> micrometresPerPixel) {
  // Bytes that are not a PNG pass through unchanged.
  if (!IsPng(png)) return png;
  const std::optional<uint32_t> perMetre = PixelsPerMetre(micrometresPerPixel);
  std::string out = png.substr(0, kSignatureSize);
  size_t at = kSignatureSize;
  for (std::optional<Chunk> chunk = ChunkAt(png, at); chunk;
       chunk = ChunkAt(png, chunk->at + chunk->size)) {
    // Every existing pHYs is dropped, so the output carries at most the one inserted here.
    if (chunk->type != "pHYs") out += png.substr(chunk->at, chunk->size);
    // With no scale, no pHYs is added, and the file states none.
    if (chunk->type == "IHDR" && perMetre) out += PhysChunk(*perMetre);
    at = chunk->at + chunk->size;
  }
  // at marks the end of the last whole chunk; any bytes beyond it, such as a truncated chunk, are
  // kept as they were.
  return out + png.substr(at);
}

// The format is tested in order PNG, TIFF, JPEG. The PNG reader already holds its result to the
// range, while the other two results pass through InRange here.
std::optional<double> FileMicrometresPerPixel(const std::string& bytes) {
  if (IsPng(bytes)) return PngMicrometresPerPixel(bytes);
  if (IsTiff(bytes)) return InRange(TiffMicrometresPerPixel(bytes));
  if (const std::optional<JfifDensity> density = ReadJpegDensity(bytes))
    if (const std::optional<double> scale = MicrometresPerPixelOf(*density)) return InRange(scale);
  return std::nullopt;
}

} // namespace vexa

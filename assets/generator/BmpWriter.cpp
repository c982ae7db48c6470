/*
 * Encodes an image as an uncompressed 24-bit bitmap: headers first, sized from the padded row
 * stride, then the pixel rows. WriteBmp24 writes that encoding to a file.
 */
#include "assets/generator/BmpWriter.h"

#include <cstdint>
#include <fstream>

namespace vexa::assets {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kPixelsPerMetre = 3780; // 96 pixels per inch

void PutU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Rounds three bytes per pixel up to a multiple of four: width 5 gives (15 + 3) & ~3 = 16, one
// byte of padding.
uint32_t RowStride(int width) { return (static_cast<uint32_t>(width) * 3 + 3) & ~3u; }

void PutHeaders(std::string& out, int width, int height) {
  const uint32_t pixelBytes = RowStride(width) * static_cast<uint32_t>(height);
  out += "BM";
  // File size is 54 header bytes plus the padded pixel bytes; a reserved field follows, then the
  // pixel offset 54.
  PutU32(out, kFileHeaderSize + kInfoHeaderSize + pixelBytes);
  PutU32(out, 0);
  PutU32(out, kFileHeaderSize + kInfoHeaderSize);
  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0); // no compression
  PutU32(out, pixelBytes);
  PutU32(out, kPixelsPerMetre);
  PutU32(out, kPixelsPerMetre);
  PutU32(out, 0);
  PutU32(out, 0);
}

void PutPixels(std::string& out, const QImage& rgb) {
  const uint32_t padding = RowStride(rgb.width()) - static_cast<uint32_t>(rgb.width()) * 3;
  // Rows go bottom first, as a positive height in the header requires, and each pixel's RGB bytes
  // are written as blue, green, red.
  for (int y = rgb.height() - 1; y >= 0; --y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      out.push_back(static_cast<char>(row[x * 3 + 2]));
      out.push_back(static_cast<char>(row[x * 3 + 1]));
      out.push_back(static_cast<char>(row[x * 3]));
    }
    out.append(padding, '\0');
  }
}

} // namespace

std::string EncodeBmp24(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::string out;
  PutHeaders(out, rgb.width(), rgb.height());
  PutPixels(out, rgb);
  return out;
}

bool WriteBmp24(const std::string& path, const QImage& image) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << EncodeBmp24(image);
  // True only when the stream is still good after the write and flush.
  return static_cast<bool>(file.flush());
}

} // namespace vexa::assets

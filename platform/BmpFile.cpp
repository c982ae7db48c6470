/*
 * Writes a QImage as an uncompressed 24-bit bitmap and reads the bit depth from an existing
 * bitmap's header. WriteBmp24 builds the 54 header bytes with Headers and the padded, bottom-up
 * pixel block with PixelRows. Both use RowStride24, so the sizes in the header match the bytes
 * that follow. WriteAll then puts them in a temporary file, which is renamed onto the target.
 * Every multi-byte field is little-endian, written by PutLe and read by ReadLe.
 */
#include "platform/BmpFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vexa {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, rounded to 3780.
constexpr int32_t kPixelsPerMetreAt96Dpi = 3780;

// Assembles count bytes at offset, least significant first: bytes 28 00 00 00 give 40. The caller
// must keep offset + count within bytes.
uint32_t ReadLe(const QByteArray& bytes, int offset, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Each row takes 3 bytes per pixel, rounded up to a multiple of 4: width 5 needs 15 bytes and is
// stored in 16.
int RowStride24(int width) { return (width * 3 + 3) & ~3; }

std::vector<uint8_t> Headers(int width, int height) {
  const uint32_t imageSize = static_cast<uint32_t>(RowStride24(width)) * height;
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, kFileHeaderSize + kInfoHeaderSize + imageSize, 4);
  PutLe(out, 0, 4);  // two reserved words
  // The pixels follow the two headers directly because a 24-bit bitmap has no colour table.
  PutLe(out, kFileHeaderSize + kInfoHeaderSize, 4);
  PutLe(out, kInfoHeaderSize, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4);  // positive: rows stored bottom-up
  PutLe(out, 1, 2);                              // planes
  PutLe(out, 24, 2);                             // bits per pixel
  PutLe(out, 0, 4);                              // no compression
  PutLe(out, imageSize, 4);
  PutLe(out, kPixelsPerMetreAt96Dpi, 4);
  PutLe(out, kPixelsPerMetreAt96Dpi, 4);
  PutLe(out, 0, 4);  // colours used
  PutLe(out, 0, 4);  // colours important
  return out;
}

// Pixel rows as the file stores them: bottom row first, blue-green-red, padded to 4 bytes.
std::vector<uint8_t> PixelRows(const QImage& image) {
  const QImage rgb = image.format() == QImage::Format_RGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  const int width = rgb.width();
  const int stride = RowStride24(width);
  std::vector<uint8_t> out(static_cast<size_t>(stride) * rgb.height(), 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
    // Source row y goes to stored row height - 1 - y, so the image's top row is written last.
    uint8_t* row = out.data() + static_cast<size_t>(rgb.height() - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = in[x];
      // RGB32 keeps blue in the lowest byte, then green, then red, which is the order the file
      // uses; the top byte is dropped.
      row[3 * x] = static_cast<uint8_t>(pixel);
      row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
    }
  }
  return out;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& head,
              const std::vector<uint8_t>& rows) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
  ok = ok && (rows.empty() || std::fwrite(rows.data(), 1, rows.size(), file) == rows.size());
  // fclose is evaluated before ok, so it runs even after a failed write and the short-circuit
  // cannot skip it.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

} // namespace

int BmpBitsPerPixel(const QByteArray& bytes) {
  // 26 bytes are enough for the file header plus a 12-byte core header; the 40-byte form is
  // checked separately below.
  if (bytes.size() < kFileHeaderSize + kCoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    return 0;
  const uint32_t headerSize = ReadLe(bytes, kFileHeaderSize, 4);
  // A core header holds its bit count at byte 24 (14 + 4 for its size + 2 width + 2 height + 2
  // planes). A header of 40 bytes or more holds it at 28, because its width and height are 32-bit.
  if (headerSize == kCoreHeaderSize) return static_cast<int>(ReadLe(bytes, 24, 2));
  if (headerSize < kInfoHeaderSize || bytes.size() < kFileHeaderSize + kInfoHeaderSize) return 0;
  return static_cast<int>(ReadLe(bytes, 28, 2));
}

bool WriteBmp24(const QImage& image, const std::string& path, std::string* error) {
  if (image.isNull()) {
    SetError(error, "Cannot save an empty bitmap to " + path);
    return false;
  }
  // Only a complete write is renamed onto path; any failure removes the .part file.
  const std::string temporary = path + ".part";
  if (!WriteAll(temporary, Headers(image.width(), image.height()), PixelRows(image))) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    SetError(error, "Cannot write file " + path);
    return false;
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    SetError(error, "Cannot write file " + path + ": " + renameError.message());
    return false;
  }
  return true;
}

} // namespace vexa

/*
 * Reads Windows bitmaps through Qt's decoder after checking their header, and writes 24-bit
 * bitmaps with its own encoder. BmpBitsPerPixel both checks the signature and picks the format
 * ReadBmp converts to: a 32-bit file becomes RGB32, every other depth RGB888. WriteBmp24 hands
 * WriteAll either the image itself or an RGB32 copy, and WriteAll relies on Headers and FileRow
 * agreeing on the padded row stride. Output goes to a .part file, which is renamed over the target
 * only after a complete write and close.
 */
#include "pictures/BmpFile.h"

#include <QFile>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "os/FileSystemPath.h"

namespace vexa {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
// 3780 pixels per metre is 96 dots per inch (96 / 0.0254 ≈ 3779.5), rounded.
constexpr int32_t kPixelsPerMetreAt96Dpi = 3780;
constexpr size_t kWriteBufferSize = 64 * 1024;

// Builds the value from the highest byte down: bytes 28 00 00 00 give 40. The caller must keep
// offset + count within bytes.
uint32_t ReadLe(const QByteArray& bytes, int offset, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, rounded up to 16.
int RowStride24(int width) { return (width * 3 + 3) & ~3; }

std::vector<uint8_t> Headers(int width, int height) {
  const uint32_t imageSize = static_cast<uint32_t>(RowStride24(width)) * height;
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize);
  out.push_back('B');
  out.push_back('M');
  // No palette is written, so pixel data starts right after the 54 header bytes, and the file size
  // is those plus stride times height.
  PutLe(out, kFileHeaderSize + kInfoHeaderSize + imageSize, 4);
  PutLe(out, 0, 4); // two reserved words
  PutLe(out, kFileHeaderSize + kInfoHeaderSize, 4);
  PutLe(out, kInfoHeaderSize, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4); // positive: rows stored bottom-up
  PutLe(out, 1, 2);                             // planes
  PutLe(out, 24, 2);                            // bits per pixel
  PutLe(out, 0, 4);                             // no compression
  PutLe(out, imageSize, 4);
  PutLe(out, kPixelsPerMetreAt96Dpi, 4);
  PutLe(out, kPixelsPerMetreAt96Dpi, 4);
  PutLe(out, 0, 4); // colours used
  PutLe(out, 0, 4); // colours important
  return out;
}

// One pixel row as the file stores it: blue-green-red; the padding to 4 bytes stays zero.
void FileRow(const QImage& image, int y, std::vector<uint8_t>& row) {
  uint8_t* out = row.data();
  const int width = image.width();
  // RGB888 holds red first in memory, so bytes are swapped into the file's blue-green-red order.
  if (image.format() == QImage::Format_RGB888) { // red, green, blue
    const uint8_t* in = image.constScanLine(y);
    for (int x = 0; x < width; ++x, out += 3, in += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    return;
  }
  // RGB32 pixels are 0xFFRRGGBB words; the low byte first gives blue, then green, then red, and
  // the alpha byte is dropped.
  const auto* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
  for (int x = 0; x < width; ++x, out += 3) {
    out[0] = static_cast<uint8_t>(in[x]);
    out[1] = static_cast<uint8_t>(in[x] >> 8);
    out[2] = static_cast<uint8_t>(in[x] >> 16);
  }
}

// Headers, then the rows bottom row first. image is RGB32 or RGB888.
bool WriteAll(const std::string& path, const QImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::setvbuf(file, nullptr, _IOFBF, kWriteBufferSize);
  const std::vector<uint8_t> head = Headers(image.width(), image.height());
  bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
  std::vector<uint8_t> row(static_cast<size_t>(RowStride24(image.width())), 0);
  // The loop runs bottom row first, to match the positive height in the header, and stops at the
  // first short write.
  for (int y = image.height() - 1; ok && y >= 0; --y) {
    FileRow(image, y, row);
    ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  // fclose can report a failed flush of buffered data, so its result counts too; the file is
  // closed even after a failed write.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

} // namespace

int BmpBitsPerPixel(const QByteArray& bytes) {
  // Needs the file header plus the smallest (12-byte core) info header before reading any field.
  if (bytes.size() < kFileHeaderSize + kCoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    return 0;
  const uint32_t headerSize = ReadLe(bytes, kFileHeaderSize, 4);
  // The 12-byte core header keeps the bit count at offset 24 (14 + 10), larger headers at 28 (14 +
  // 14); header sizes from 13 to 39 are rejected.
  if (headerSize == kCoreHeaderSize) return static_cast<int>(ReadLe(bytes, 24, 2));
  if (headerSize < kInfoHeaderSize || bytes.size() < kFileHeaderSize + kInfoHeaderSize) return 0;
  return static_cast<int>(ReadLe(bytes, 28, 2));
}

bool ReadBmp(const std::string& path, QImage& picture, std::string* error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, "Cannot open file " + path);
    return false;
  }
  const QByteArray bytes = file.readAll();
  const int bits = BmpBitsPerPixel(bytes);
  QImage loaded;
  // The header check comes before Qt's decoder, so a file Qt could load is still refused when its
  // header fails here; picture stays untouched on every failure.
  if (bits == 0 || !loaded.loadFromData(bytes, "BMP") || loaded.isNull()) {
    SetError(error, "Bitmap image is not valid: " + path);
    return false;
  }
  picture = loaded.convertToFormat(bits == 32 ? QImage::Format_RGB32 : QImage::Format_RGB888);
  return true;
}

bool WriteBmp24(const QImage& image, const std::string& path, std::string* error) {
  if (image.isNull()) {
    SetError(error, "Cannot save an empty bitmap to " + path);
    return false;
  }
  const std::string temporary = path + ".part";
  // FileRow handles only RGB32 and RGB888 directly; every other format, alpha formats included, is
  // converted to RGB32 first.
  const bool direct =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_RGB888;
  if (!WriteAll(temporary, direct ? image : image.convertToFormat(QImage::Format_RGB32))) {
    std::error_code ignored;
    // The partial .part file is removed so nothing half-written remains; the removal's own error
    // is ignored.
    std::filesystem::remove(FileSystemPath(temporary), ignored);
    SetError(error, "Cannot write file " + path);
    return false;
  }
  std::error_code renameError;
  // Any existing file at path is left as it was until this rename.
  std::filesystem::rename(FileSystemPath(temporary), FileSystemPath(path), renameError);
  if (renameError) {
    std::error_code ignored;
    std::filesystem::remove(FileSystemPath(temporary), ignored);
    SetError(error, "Cannot write file " + path + ": " + renameError.message());
    return false;
  }
  return true;
}

} // namespace vexa

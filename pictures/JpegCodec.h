#pragma once
// JPEG coding on libjpeg-turbo. Bad data is an error returned to the caller, never an exit.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

constexpr int kDefaultJpegQuality = 90;

// Larger pictures are refused rather than allocated.
constexpr uint64_t kMaxJpegPixels = uint64_t(1) << 26;
// The microscope's pictures and live frames are at most 640 x 480: a picture from the device
// beyond several times that is refused before its memory is taken.
constexpr uint64_t kMaxDevicePicturePixels = 2048 * 2048;
// A decode passes over all of the picture once for each of its scans (thousands of scans:
// minutes); encoders write about ten. Both the scans and their passes over the pixels are
// limited: a 24-megapixel picture may have 44 scans, a 5600 x 5600 one 34.
constexpr int kMaxJpegScans = 100;
constexpr uint64_t kMaxJpegScanPixels = uint64_t(1) << 30;

// What a decode may cost and take, all checked from the header and the markers before the
// picture's memory is taken (the scans are counted again as the decoder meets them).
struct JpegDecoding {
  uint64_t maxPixels = kMaxJpegPixels;
  int maxScans = kMaxJpegScans;
  // A picture whose data ends early decodes, its missing part grey, with *cutShort set;
  // otherwise it fails.
  bool keepCutShort = false;
};

// Decodes the JPEG in bytes at full size into picture (same width and height, RGB32). false,
// with the reason in *error, when the data does not decode; the picture is then unchanged. A
// picture whose data cannot fill its pixels (Huffman-coded, less than a bit for each block) is
// refused as cut short before decoding.
bool DecodeJpegBytes(QImage& picture, const uint8_t* bytes, size_t length,
                     std::string* error = nullptr, const JpegDecoding& how = {},
                     bool* cutShort = nullptr);
// As DecodeJpegBytes, but into the picture's own pixels when their size fits, which saves an
// allocation per picture of a stream of equal pictures. On failure the picture is left null.
bool DecodeJpegReusing(QImage& picture, const uint8_t* bytes, size_t length,
                       std::string* error = nullptr, const JpegDecoding& how = {});
bool DecodeJpegFile(QImage& picture, const std::string& path, std::string* error = nullptr);
// The bytes are one whole JPEG picture: every block of it decodes from its data, within how's
// limits. Decodes at an eighth of the size, a row at a time, keeping no picture.
bool JpegDecodesWhole(const uint8_t* bytes, size_t length, const JpegDecoding& how,
                      std::string* error = nullptr);
// Encodes picture as a baseline JPEG of quality 1..100, which replaces what jpeg held.
bool EncodeJpegBytes(const QImage& picture, std::vector<uint8_t>& jpeg,
                     int quality = kDefaultJpegQuality, std::string* error = nullptr);

} // namespace vexa

#pragma once
// JPEG coding on libjpeg-turbo. Bad data is an error returned to the caller, never an exit.
#include <string>

#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"

namespace vexa {

constexpr int kDefaultJpegQuality = 90;

// Rewinds the stream, decodes the JPEG in it at full size into bitmap (same width and height,
// 32 bits per pixel). false, with the reason in *error, when the data does not decode; the
// bitmap is then unchanged.
bool DecodeJpegStream(TBitmap& bitmap, TMemoryStream& stream, std::string* error = nullptr);
bool DecodeJpegBytes(TBitmap& bitmap, const uint8_t* bytes, size_t length,
                     std::string* error = nullptr);
// As DecodeJpegBytes, but into the bitmap's own pixels when their size fits, which saves an
// allocation per picture of a stream of equal pictures. On failure the bitmap is left empty.
bool DecodeJpegReusing(TBitmap& bitmap, const uint8_t* bytes, size_t length,
                       std::string* error = nullptr);
bool DecodeJpegFile(TBitmap& bitmap, const std::string& path, std::string* error = nullptr);
// Rewinds the stream and writes the bitmap there as a baseline JPEG of quality 1..100;
// the stream's size becomes the JPEG's size.
bool EncodeJpegStream(const TBitmap& bitmap, TMemoryStream& stream,
                      int quality = kDefaultJpegQuality, std::string* error = nullptr);

} // namespace vexa

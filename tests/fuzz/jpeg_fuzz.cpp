// The JPEG decode wrappers on arbitrary bytes.
#include <cstdint>

#include "render/JpegCodec.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap bitmap;
  std::string error;
  if (DecodeJpegBytes(bitmap, data, size, &error))
    (void)bitmap.Canvas().Pixel(bitmap.Width() - 1, bitmap.Height() - 1);
  return 0;
}

// The JPEG decode wrappers on arbitrary bytes.
#include <cstdint>

#include "pictures/JpegCodec.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QImage bitmap;
  std::string error;
  if (DecodeJpegBytes(bitmap, data, size, &error))
    (void)bitmap.pixel(bitmap.width() - 1, bitmap.height() - 1);
  return 0;
}

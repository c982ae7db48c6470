#include "protocol/WholeJpeg.h"

namespace vexa {

bool IsWholeJpeg(const uint8_t* bytes, size_t count) {
  constexpr uint8_t kMarker = 0xFF, kStartOfImage = 0xD8, kEndOfImage = 0xD9;
  return count >= 4 && bytes[0] == kMarker && bytes[1] == kStartOfImage &&
         bytes[count - 2] == kMarker && bytes[count - 1] == kEndOfImage;
}

} // namespace vexa

#pragma once
// A picture block counts as a picture only when it is a whole JPEG stream: it starts with the
// start-of-image marker FF D8 and ends with the end-of-image marker FF D9.
#include <cstddef>
#include <cstdint>

namespace vexa {

bool IsWholeJpeg(const uint8_t* bytes, size_t count);

} // namespace vexa

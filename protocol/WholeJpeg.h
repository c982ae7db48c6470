#pragma once
// A picture block counts as a picture only when it is a whole JPEG stream as far as its markers
// tell: the start-of-image marker FF D8, segments whose lengths hold within the block, a frame
// header, at least one scan with data after it, and the end-of-image marker FF D9 as its last
// two bytes. Whether the scans' data fill the picture only a decoder can tell (render/).
#include <cstddef>
#include <cstdint>

namespace vexa {

bool IsWholeJpeg(const uint8_t* bytes, size_t count);

// The scans of a JPEG stream, counted over its markers without decoding (as far as its markers
// hold): a decoder passes over the picture's data once for each.
size_t JpegScanCount(const uint8_t* bytes, size_t count);

} // namespace vexa

#include "protocol/WholeJpeg.h"

namespace vexa {
namespace {

constexpr uint8_t kMarker = 0xFF, kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA;

// SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: the restart markers and TEM.
bool StandsAlone(uint8_t marker) { return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01; }

// The position of the first marker after a scan's entropy-coded data, where stuffed zeros and
// restart markers belong to the data.
size_t EndOfScanData(const uint8_t* bytes, size_t count, size_t position) {
  for (; position + 1 < count; ++position)
    if (bytes[position] == kMarker && bytes[position + 1] != 0x00 &&
        !StandsAlone(bytes[position + 1]) && bytes[position + 1] != kMarker)
      return position;
  return count;
}

} // namespace

bool IsWholeJpeg(const uint8_t* bytes, size_t count) {
  if (count < 4 || bytes[0] != kMarker || bytes[1] != kStartOfImage) return false;
  bool frame = false, scan = false;
  size_t position = 2;
  while (position + 1 < count) {
    if (bytes[position] != kMarker) return false;
    const uint8_t marker = bytes[position + 1];
    position += 2;
    if (marker == kMarker) { // fill bytes before a marker
      --position;
      continue;
    }
    if (marker == kEndOfImage) return frame && scan && position == count;
    if (StandsAlone(marker)) continue;
    if (position + 2 > count) return false;
    const size_t length = size_t(bytes[position]) << 8 | bytes[position + 1];
    if (length < 2 || position + length > count) return false;
    if (IsFrameHeader(marker)) {
      const bool hasSize = length >= 8 && (bytes[position + 5] | bytes[position + 6]) != 0;
      if (frame || !hasSize) return false;
      frame = true;
    }
    position += length;
    if (marker == kStartOfScan) {
      if (!frame) return false;
      const size_t dataEnd = EndOfScanData(bytes, count, position);
      if (dataEnd == position) return false;
      scan = true;
      position = dataEnd;
    }
  }
  return false;
}

} // namespace vexa

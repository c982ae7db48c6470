#include "protocol/WholeJpeg.h"

#include <optional>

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

// Calls visit(marker, segment) for each marker after the start of image, in order, segment
// being the position of its length field (0 for the end of image, which has none); a scan's
// entropy-coded data, after its segment, are skipped. Stops after the end of image or when
// visit returns false. The position after the last marker visited; nothing where the stream
// breaks off (bytes where a marker belongs, a length beyond the end, a scan without data).
template <typename Visit>
std::optional<size_t> WalkMarkers(const uint8_t* bytes, size_t count, Visit visit) {
  if (count < 4 || bytes[0] != kMarker || bytes[1] != kStartOfImage) return std::nullopt;
  size_t position = 2;
  while (position + 1 < count) {
    if (bytes[position] != kMarker) return std::nullopt;
    const uint8_t marker = bytes[position + 1];
    position += 2;
    if (marker == kMarker) { // fill bytes before a marker
      --position;
      continue;
    }
    if (marker == kEndOfImage) {
      visit(marker, size_t(0));
      return position;
    }
    if (StandsAlone(marker)) continue;
    if (position + 2 > count) return std::nullopt;
    const size_t length = size_t(bytes[position]) << 8 | bytes[position + 1];
    if (length < 2 || position + length > count) return std::nullopt;
    if (!visit(marker, position)) return position + length;
    position += length;
    if (marker == kStartOfScan) {
      const size_t dataEnd = EndOfScanData(bytes, count, position);
      if (dataEnd == position) return std::nullopt;
      position = dataEnd;
    }
  }
  return std::nullopt;
}

} // namespace

bool IsWholeJpeg(const uint8_t* bytes, size_t count) {
  bool frame = false, scan = false, ended = false, sound = true;
  const std::optional<size_t> end = WalkMarkers(bytes, count, [&](uint8_t marker, size_t at) {
    if (marker == kEndOfImage) ended = true;
    if (IsFrameHeader(marker)) {
      const size_t length = size_t(bytes[at]) << 8 | bytes[at + 1];
      const bool hasSize = length >= 8 && (bytes[at + 5] | bytes[at + 6]) != 0;
      sound = !frame && hasSize;
      frame = true;
    }
    if (marker == kStartOfScan) {
      sound = frame;
      scan = true;
    }
    return sound;
  });
  return end == count && sound && ended && frame && scan;
}

size_t JpegScanCount(const uint8_t* bytes, size_t count) {
  size_t scans = 0;
  WalkMarkers(bytes, count, [&](uint8_t marker, size_t) {
    if (marker == kStartOfScan) ++scans;
    return true;
  });
  return scans;
}

} // namespace vexa

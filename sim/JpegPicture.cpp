/*
 * Encodes a picture at the asked quality, then at each preset below it, and keeps the first result
 * that fits one picture block.
 */
#include "sim/JpegPicture.h"

#include <algorithm>

#include "pictures/JpegCodec.h"

namespace vexa::sim {

namespace {
constexpr int kLowerQualities[] = {70, 50, 30, 15};
}

std::vector<uint8_t> EncodeDevicePicture(const QImage& image, int quality) {
  // Quality 60 tries 60, 50, 30 and 15 in turn; an encode failure ends the search with nothing.
  std::vector<int> qualities{std::min(quality, 100)};
  for (int lower : kLowerQualities)
    if (lower < qualities.front()) qualities.push_back(lower);
  for (int tried : qualities) {
    std::vector<uint8_t> jpeg;
    if (!EncodeJpegBytes(image, jpeg, tried)) return {};
    if (jpeg.size() <= kMaxBlockPictureBytes) return jpeg;
  }
  return {};
}

} // namespace vexa::sim

#include "sim/JpegPicture.h"

#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "render/JpegCodec.h"

namespace vexa::sim {

namespace {
constexpr int kLowerQualities[] = {70, 50, 30, 15};
}

std::vector<uint8_t> EncodeDevicePicture(const QImage& image, int quality) {
  TBitmap bitmap;
  bitmap.Assign(image);
  std::vector<int> qualities{std::min(quality, 100)};
  for (int lower : kLowerQualities)
    if (lower < qualities.front()) qualities.push_back(lower);
  for (int tried : qualities) {
    TMemoryStream stream;
    if (!EncodeJpegStream(bitmap, stream, tried)) return {};
    if (stream.Size() <= kMaxBlockPictureBytes) return stream.Bytes();
  }
  return {};
}

} // namespace vexa::sim

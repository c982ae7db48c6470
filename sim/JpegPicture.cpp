#include "sim/JpegPicture.h"

#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "render/JpegCodec.h"

namespace vexa::sim {

namespace {
constexpr int kQualities[] = {85, 70, 50, 30, 15};
}

std::vector<uint8_t> EncodeDevicePicture(const QImage& image) {
  TBitmap bitmap;
  bitmap.Assign(image);
  for (int quality : kQualities) {
    TMemoryStream stream;
    if (!EncodeJpegStream(bitmap, stream, quality)) return {};
    if (stream.Size() <= kMaxBlockPictureBytes) return stream.Bytes();
  }
  return {};
}

} // namespace vexa::sim

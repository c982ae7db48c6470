/*
 * Calls a device picture whole when its JPEG markers hold and, in decoder builds, when it decodes
 * within kMaxDevicePicturePixels.
 */
#include "cli/WholePicture.h"

#include "protocol/WholeJpeg.h"
#ifdef VEXA_CLI_DECODES
#include "pictures/JpegCodec.h"
#endif

namespace vexa::cli {

bool IsWholePicture(const std::vector<uint8_t>& jpeg) {
  if (!IsWholeJpeg(jpeg.data(), jpeg.size())) return false;
#ifdef VEXA_CLI_DECODES
  return JpegDecodesWhole(jpeg.data(), jpeg.size(), JpegDecoding{kMaxDevicePicturePixels});
#else
  return true;
#endif
}

} // namespace vexa::cli

#include "protocol/ZoomCorrection.h"

namespace vexa {

int ZoomCorrectedSpan(uint8_t zoomCode, int panelSpan) {
  const float scale = 1.0f - kCropFraction[zoomCode & 0x0F];
  return static_cast<int>(static_cast<float>(panelSpan) / scale);
}

} // namespace vexa

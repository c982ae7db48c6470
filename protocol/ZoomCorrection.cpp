/*
 * Turns a zoom code's crop fraction into an enlargement factor and an enlarged span.
 */
#include "protocol/ZoomCorrection.h"

namespace vexa {
namespace {

float UncroppedShare(uint8_t zoomCode) { return 1.0f - kCropFraction[zoomCode & 0x0F]; }

} // namespace

double ZoomEnlargement(uint8_t zoomCode) {
  return 1.0 / static_cast<double>(UncroppedShare(zoomCode));
}

int ZoomCorrectedSpan(uint8_t zoomCode, int panelSpan) {
  // Example: code 1 and span 320 give 320 / 0.68, about 470.6, truncated to 470.
  return static_cast<int>(static_cast<float>(panelSpan) / UncroppedShare(zoomCode));
}

} // namespace vexa

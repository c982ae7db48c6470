/*
 * Maps zoom codes to a position 0..31 and back; stepping and scale both go through that position.
 */
#include "sim/ZoomSteps.h"

#include <cmath>

#include "protocol/ZoomCorrection.h"

namespace vexa::sim {

namespace {

constexpr int kSteps = 32;
// Magnification of the top step over the lowest one.
constexpr double kTopScale = 108.0 / 7.0;

// Position 0..31 along the two ranges; -1 for other codes.
int PositionOf(uint8_t zoomCode) {
  // 0x2F gives range 2, step 15, position 31; 0x10 gives -1.
  int range = zoomCode >> 4, step = zoomCode & 0x0F;
  if (range == 0) return step;
  if (range == 2) return 16 + step;
  return -1;
}

uint8_t CodeAt(int position) {
  return static_cast<uint8_t>(position < 16 ? position : 0x20 + position - 16);
}

} // namespace

uint8_t ZoomInFrom(uint8_t zoomCode) {
  int position = PositionOf(zoomCode);
  // A code outside both ranges has position -1, so either key moves it to 0x00.
  return CodeAt(position + 1 < kSteps ? position + 1 : kSteps - 1);
}

uint8_t ZoomOutFrom(uint8_t zoomCode) {
  int position = PositionOf(zoomCode);
  return CodeAt(position > 0 ? position - 1 : 0);
}

double ZoomScale(uint8_t zoomCode) {
  int position = PositionOf(zoomCode);
  if (position < 0) position = 0;
  // Geometric in position: 1.0 at 0, 108/7 at 31.
  return std::pow(kTopScale, static_cast<double>(position) / (kSteps - 1));
}

double LiveViewEnlargement(uint8_t zoomCode) {
  return 1.0 / (1.0 - static_cast<double>(kCropFraction[zoomCode & 0x0F]));
}

} // namespace vexa::sim

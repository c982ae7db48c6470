/*
 * Turns a zoom code, split into range (high four bits) and step (low four bits), into a
 * magnification and a ruler length through fixed tables, and formats both as labels. Ranges 0 and
 * 2 index sixteen-entry tables by step. Ranges 3 and 15 give one magnification for every step and
 * have no ruler length; all other ranges have neither.
 */
#include "scale/ZoomScale.h"

#include <array>
#include <cmath>

namespace vexa {
namespace {

constexpr std::array<uint8_t, 16> kRange0Magnification{7,  8,  9,  10, 11, 12, 13, 14,
                                                       15, 16, 18, 19, 20, 22, 24, 25};
constexpr std::array<uint8_t, 16> kRange2Magnification{27, 32, 37, 42, 47, 52, 57, 62,
                                                       67, 72, 77, 82, 87, 92, 97, 108};
constexpr uint8_t kRange3Magnification = 48;
constexpr uint8_t kRange15Magnification = 255;

constexpr std::array<float, 16> kRange0RulerMm{3.2f, 2.8f, 2.5f, 2.2f, 2.0f, 1.9f, 1.7f,  1.6f,
                                               1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f, 0.95f, 0.9f};
constexpr std::array<float, 16> kRange2RulerMm{0.83f, 0.7f,  0.6f,  0.53f, 0.47f, 0.43f,
                                               0.39f, 0.36f, 0.33f, 0.31f, 0.29f, 0.27f,
                                               0.25f, 0.24f, 0.23f, 0.22f};

// From a uint8_t, range and step each lie in 0..15, so indexing a sixteen-entry table by step
// stays in bounds.
int RangeOf(uint8_t zoomCode) { return zoomCode / 16; }
int StepOf(uint8_t zoomCode) { return zoomCode % 16; }

} // namespace

uint8_t LookupMagnification(uint8_t zoomCode) {
  switch (RangeOf(zoomCode)) {
    case 0: return kRange0Magnification[StepOf(zoomCode)];
    case 2: return kRange2Magnification[StepOf(zoomCode)];
    case 3: return kRange3Magnification;
    case 15: return kRange15Magnification;
    default: return 0;
  }
}

std::optional<float> RulerLength(uint8_t zoomCode) {
  switch (RangeOf(zoomCode)) {
    case 0: return kRange0RulerMm[StepOf(zoomCode)];
    case 2: return kRange2RulerMm[StepOf(zoomCode)];
    default: return std::nullopt;
  }
}

std::string RulerLabel(uint8_t zoomCode, char decimalSeparator) {
  const std::optional<float> length = RulerLength(zoomCode);
  if (!length) return {};
  // Rounding to whole hundredths before splitting absorbs float error: 0.95f gives 95, so the
  // whole part is 0, the fraction 95, and the label "0.95mm".
  const long hundredths = std::lround(static_cast<double>(*length) * 100.0);
  const long fraction = hundredths % 100;
  std::string label = std::to_string(hundredths / 100);
  label += decimalSeparator;
  // Pads a one-digit fraction: 2.0f gives 200, fraction 0, label "2.00mm"; without the pad it
  // would read "2.0mm".
  if (fraction < 10) label += '0';
  label += std::to_string(fraction);
  return label + "mm";
}

std::string MagnificationLabel(uint8_t magnification) {
  // 0 is what LookupMagnification returns for a code with no magnification.
  if (magnification == 0) return {};
  return std::to_string(magnification) + "X";
}

} // namespace vexa

#pragma once
// The tables that turn a zoom code (high four bits: range, low four bits: step) into a
// magnification and into the length the ruler measures on the specimen, and their labels.
#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

// The ruler's length in pixels of the 320 x 240 panel it is drawn on: what RulerLength measures.
constexpr int kRulerPixels = 185;

// The magnification of a zoom code; 0 means the code has none (ranges other than 0, 2, 3, 15).
uint8_t LookupMagnification(uint8_t zoomCode);

// Millimetres covered by the ruler at a zoom code; none outside ranges 0 and 2.
std::optional<float> RulerLength(uint8_t zoomCode);

// "3.20mm" with the given decimal separator; empty when the code has no ruler length.
std::string RulerLabel(uint8_t zoomCode, char decimalSeparator);

// "25X"; empty for 0 (no magnification).
std::string MagnificationLabel(uint8_t magnification);

} // namespace vexa

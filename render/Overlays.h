#pragma once
// The magnification label and the ruler drawn over a 320 x 240 picture, and the tables that
// turn a zoom code (high four bits: range, low four bits: step) into a magnification and into
// the length the ruler measures on the specimen.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Bitmap.h"

namespace vexa {

// The magnification of a zoom code; 0 means the code has none (ranges other than 0, 2, 3, 15).
uint8_t LookupMagnification(uint8_t zoomCode);

// Millimetres covered by the ruler at a zoom code; none outside ranges 0 and 2.
std::optional<float> RulerLength(uint8_t zoomCode);

// "3.20mm" with the given decimal separator; empty when the code has no ruler length.
std::string RulerLabel(uint8_t zoomCode, char decimalSeparator);

// "25X"; empty for 0 (no magnification).
std::string MagnificationLabel(uint8_t magnification);

// Red scale bar with its green length label, the text on the target's current brush colour.
void DrawRuler(TBitmap& target, uint8_t zoomCode, char decimalSeparator);

// Blue magnification label at the top right; nothing for 0.
void DrawMagnificationLabel(TBitmap& target, uint8_t magnification);

struct OverlayChoice {
  bool magnification = false;
  bool ruler = false;
};

// The chosen overlays for a picture: its label first, then its ruler.
void DrawOverlays(TBitmap& target, uint32_t pictureId, OverlayChoice choice,
                  char decimalSeparator);

} // namespace vexa

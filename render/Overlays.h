#pragma once
// The magnification label and the ruler drawn over a 320 x 240 picture.
#include <cstdint>

#include "platform/Bitmap.h"
#include "protocol/ZoomScale.h"

namespace vexa {

// Red scale bar with its green length label, the text on the target's current brush colour.
void DrawRuler(TBitmap& target, uint8_t zoomCode, char decimalSeparator);

// Blue magnification label at the top right; nothing for 0.
void DrawMagnificationLabel(TBitmap& target, uint8_t magnification);

struct OverlayChoice {
  bool magnification = false;
  bool ruler = false;
};

// The chosen overlays for a picture: its label first, then its ruler.
void DrawOverlays(TBitmap& target, uint32_t pictureId, OverlayChoice choice, char decimalSeparator);

} // namespace vexa

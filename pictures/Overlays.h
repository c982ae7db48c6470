#pragma once
// The magnification label and the ruler drawn over a 320 x 240 picture.
#include <QImage>
#include <cstdint>

#include "pictures/TextBoxes.h"
#include "scale/ZoomScale.h"

namespace vexa {

// The background of the overlay texts: black on live frames, white on stored pictures.
constexpr QRgb kLiveTextBackground = qRgb(0, 0, 0);
constexpr QRgb kStillTextBackground = qRgb(255, 255, 255);

// The texts are laid out anew unless a caller that draws them again and again (the live view)
// hands in the boxes it keeps, which only its own thread may use.

// Red scale bar with its green length label, the text on textBackground.
void DrawRuler(QImage& target, uint8_t zoomCode, char decimalSeparator, QRgb textBackground,
               TextBoxes* kept = nullptr);

// Blue magnification label at the top right, on textBackground; nothing for 0.
void DrawMagnificationLabel(QImage& target, uint8_t magnification, QRgb textBackground,
                            TextBoxes* kept = nullptr);

struct OverlayChoice {
  bool magnification = false;
  bool ruler = false;
};

// The chosen overlays for a picture: its label first, then its ruler.
void DrawOverlays(QImage& target, uint32_t pictureId, OverlayChoice choice, char decimalSeparator,
                  QRgb textBackground, TextBoxes* kept = nullptr);

} // namespace vexa

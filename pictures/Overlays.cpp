/*
 * Draws the ruler and the magnification overlays onto a frame at fixed pixel positions.
 * DrawOverlays takes the zoom code from the id's top byte and draws whichever overlays the choice
 * asks for. Texts go through the caller's kept TextBoxes when one is given, so they can be reused
 * across frames; otherwise a temporary one is used for each text.
 */
#include "pictures/Overlays.h"

#include <string>

#include "pictures/PictureDrawing.h"
#include "pictures/TextBoxes.h"

namespace vexa {
namespace {

constexpr int kRulerLeft = 40;
// The base line ends kRulerPixels to the right of its left end.
constexpr int kRulerRight = kRulerLeft + kRulerPixels;
constexpr int kRulerBaseY = 230;
constexpr int kSmallTickTopY = 220;
constexpr int kLargeTickTopY = 215;
constexpr double kTicksEndX = 240.0;
constexpr double kSmallTickStep = 18.5;
constexpr double kLargeTickStep = 92.5;
constexpr int kRulerLabelX = 250;
constexpr int kRulerLabelY = 220;
constexpr int kMagnificationLabelX = 260;
constexpr int kMagnificationLabelY = 0;

constexpr QRgb kRulerColor = qRgb(255, 0, 0);
constexpr QRgb kRulerLabelColor = qRgb(0, 128, 0);
constexpr QRgb kMagnificationColor = qRgb(0, 0, 255);

// Upward ticks from the base line, every step pixels from the left end while within bounds.
void DrawTicks(QImage& target, double step, int topY) {
  // Example: small ticks fall at x = 40, 58.5, 77, ... up to 225, eleven in all, since 243.5 is
  // past 240; large ticks fall at 40, 132.5 and 225, three in all. Each x is truncated to its
  // column.
  for (double x = kRulerLeft; x <= kTicksEndX; x += step) {
    const int column = static_cast<int>(x);
    DrawLineWithoutEnd(target, {column, kRulerBaseY}, {column, topY}, kRulerColor);
  }
}

// Bold text with its top-left at x, y, through the kept boxes when there are some.
void DrawText(QImage& target, int x, int y, const std::string& text, int points, QRgb color,
              QRgb background, TextBoxes* kept) {
  if (text.empty()) return;
  // A fresh TextBoxes is used when none is kept, so nothing from this drawing is remembered.
  TextBoxes once;
  (kept ? *kept : once).Draw(target, {x, y}, text, PictureFont(points, true), color, background);
}

} // namespace

void DrawRuler(QImage& target, uint8_t zoomCode, char decimalSeparator, QRgb textBackground,
               TextBoxes* kept) {
  DrawText(target, kRulerLabelX, kRulerLabelY, RulerLabel(zoomCode, decimalSeparator), 12,
           kRulerLabelColor, textBackground, kept);
  DrawLineWithoutEnd(target, {kRulerLeft, kRulerBaseY}, {kRulerRight, kRulerBaseY}, kRulerColor);
  DrawTicks(target, kSmallTickStep, kSmallTickTopY);
  DrawTicks(target, kLargeTickStep, kLargeTickTopY);
}

void DrawMagnificationLabel(QImage& target, uint8_t magnification, QRgb textBackground,
                            TextBoxes* kept) {
  DrawText(target, kMagnificationLabelX, kMagnificationLabelY, MagnificationLabel(magnification),
           18, kMagnificationColor, textBackground, kept);
}

void DrawOverlays(QImage& target, uint32_t pictureId, OverlayChoice choice, char decimalSeparator,
                  QRgb textBackground, TextBoxes* kept) {
  // The zoom code is the id's top byte: id 0x05000012 gives code 5.
  const auto zoomCode = static_cast<uint8_t>(pictureId >> 24);
  if (choice.magnification)
    DrawMagnificationLabel(target, LookupMagnification(zoomCode), textBackground, kept);
  // The magnification label is drawn first and the ruler after it; each is drawn only when its
  // choice is set.
  if (choice.ruler) DrawRuler(target, zoomCode, decimalSeparator, textBackground, kept);
}

} // namespace vexa

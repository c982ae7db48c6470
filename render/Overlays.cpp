/*
 * Draws the scale overlays onto a bitmap's canvas at fixed positions. DrawOverlays takes the zoom
 * code from a picture id, then draws the magnification label and the ruler if each is chosen. The
 * ruler is a red base line with two rows of upward ticks and a green length label. The text colour
 * is set through the font and the line colour through the pen.
 */
#include "render/Overlays.h"

#include <string>

namespace vexa {
namespace {

constexpr int kRulerLeft = 40;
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

void DrawLine(TCanvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

// Upward ticks from the base line, every step pixels from the left end while within bounds.
void DrawTicks(TCanvas& canvas, double step, int topY) {
  // Positions are kept as doubles and truncated per tick. With step 18.5 this gives 11 ticks at
  // columns 40, 58, 77, 95, 114, 132, 151, 169, 188, 206 and 225. With step 92.5 it gives 3 taller
  // ticks at 40, 132 and 225, over the small ones.
  for (double x = kRulerLeft; x <= kTicksEndX; x += step) {
    const int column = static_cast<int>(x);
    DrawLine(canvas, column, kRulerBaseY, column, topY);
  }
}

void DrawText(TCanvas& canvas, int x, int y, const std::string& text, int points, TColor color) {
  // Empty text returns before the font is touched, so nothing is drawn and the canvas font stays
  // as it was.
  if (text.empty()) return;
  canvas.font.sizePoints = points;
  canvas.font.color = color;
  canvas.font.bold = true;
  canvas.TextOut(x, y, text);
}

} // namespace

void DrawRuler(TBitmap& target, uint8_t zoomCode, char decimalSeparator) {
  TCanvas& canvas = target.Canvas();
  // The label is drawn first, so the lines drawn after it lie over it where they cross.
  DrawText(canvas, kRulerLabelX, kRulerLabelY, RulerLabel(zoomCode, decimalSeparator), 12, clGreen);
  canvas.penColor = clRed;
  DrawLine(canvas, kRulerLeft, kRulerBaseY, kRulerRight, kRulerBaseY);
  DrawTicks(canvas, kSmallTickStep, kSmallTickTopY);
  DrawTicks(canvas, kLargeTickStep, kLargeTickTopY);
}

void DrawMagnificationLabel(TBitmap& target, uint8_t magnification) {
  DrawText(target.Canvas(), kMagnificationLabelX, kMagnificationLabelY,
           MagnificationLabel(magnification), 18, clBlue);
}

void DrawOverlays(TBitmap& target, uint32_t pictureId, OverlayChoice choice,
                  char decimalSeparator) {
  // The zoom code is the top byte of the id: for example, 0x0F000123 gives 0x0F.
  const auto zoomCode = static_cast<uint8_t>(pictureId >> 24);
  if (choice.magnification) DrawMagnificationLabel(target, LookupMagnification(zoomCode));
  if (choice.ruler) DrawRuler(target, zoomCode, decimalSeparator);
}

} // namespace vexa

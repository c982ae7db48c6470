#pragma once
// Drawing on pictures, usable off the window thread. A picture is a QImage of 32 (RGB32) or 24
// (RGB888) bits per pixel; the drawing here keeps its format and gives exact pixels where
// QPainter's own would differ (the nearest-pixel stretch, a line without its end point).
#include <QImage>
#include <QPoint>
#include <QRect>

namespace vexa {

// A black picture of that size; a null one for a size without pixels.
QImage BlackPicture(int width, int height, QImage::Format format = QImage::Format_RGB32);

// The picture as 24-bit RGB888 when it is one, otherwise as RGB32.
QImage AsPicture(const QImage& image);

// Copies source pixel for pixel with its top-left at `at`, clipped to target.
void DrawPicture(QImage& target, QPoint at, const QImage& source);

// Stretches source over dest by the nearest pixel, without smoothing: target pixel (x, y)
// shows source pixel ((x - left) * sourceWidth / width, (y - top) * sourceHeight / height).
// The parts of dest outside the target are left out.
void StretchNearest(QImage& target, const QRect& dest, const QImage& source);

// Bresenham's line from `from` towards `to`, in color, the end point itself left out.
void DrawLineWithoutEnd(QImage& target, QPoint from, QPoint to, QRgb color);

} // namespace vexa

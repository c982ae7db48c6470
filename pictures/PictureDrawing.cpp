/*
 * Draws into QImage pictures with exact pixels. Plain copies go through QPainter in Source mode.
 * The nearest-pixel stretch reads and writes scanlines itself, and a line is plotted one pixel at
 * a time. StretchNearest first converts the source to the target's format, so a single pixel type
 * can walk both images. It then picks the 3-byte or the 4-byte walk by the target's format.
 */
#include "pictures/PictureDrawing.h"

#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vexa {
namespace {

// One RGB888 pixel as stored: red, green, blue.
struct Rgb888 {
  uint8_t r, g, b;
};
// With no padding, a scanline of an RGB888 image can be read as a plain array of Rgb888.
static_assert(sizeof(Rgb888) == 3);

QImage InFormatOf(const QImage& target, const QImage& source) {
  // A source already in the target's format is returned as it is, with no conversion.
  return source.format() == target.format() ? source : source.convertToFormat(target.format());
}

// Target pixel x of the visible part reads source pixel (x - dest.x()) * sw / dest.width().
template <typename Pixel>
void StretchPixels(QImage& target, const QRect& dest, const QRect& visible, const QImage& source) {
  // The widths are 64-bit, so offset times source size cannot overflow int on large pictures.
  const int64_t sw = source.width(), sh = source.height();
  // The source column of each visible target column is worked out once and reused for every row.
  // Example: dest 640 wide at x 0, source 320: columns 0 and 1 read source 0, and columns 2 and 3
  // read source 1.
  std::vector<int> sourceX(static_cast<size_t>(visible.width()));
  for (int i = 0; i < visible.width(); ++i)
    sourceX[size_t(i)] = static_cast<int>((visible.x() + i - dest.x()) * sw / dest.width());
  for (int y = visible.y(); y < visible.y() + visible.height(); ++y) {
    const int sy = static_cast<int>((y - dest.y()) * sh / dest.height());
    const Pixel* in = reinterpret_cast<const Pixel*>(source.constScanLine(sy));
    // Here out starts at the visible left edge, matching sourceX, whose index 0 is that edge.
    Pixel* out = reinterpret_cast<Pixel*>(target.scanLine(y)) + visible.x();
    for (int i = 0; i < visible.width(); ++i) out[i] = in[sourceX[size_t(i)]];
  }
}

} // namespace

QImage BlackPicture(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return QImage();
  QImage picture(width, height, format);
  picture.fill(Qt::black);
  return picture;
}

QImage AsPicture(const QImage& image) {
  if (image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_RGB32)
    return image;
  return image.convertToFormat(QImage::Format_RGB32);
}

void DrawPicture(QImage& target, QPoint at, const QImage& source) {
  if (source.isNull() || target.isNull()) return;
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(at, source);
}

void StretchNearest(QImage& target, const QRect& dest, const QImage& source) {
  const QRect visible = dest.intersected(target.rect());
  // An empty dest is rejected before StretchPixels divides by its width and height.
  if (source.isNull() || dest.isEmpty() || visible.isEmpty()) return;
  if (dest.size() == source.size())
    return DrawPicture(target, dest.topLeft(), source); // same size: a plain copy
  const QImage pixels = InFormatOf(target, source);
  // Any target format other than RGB888 is walked as 32-bit pixels.
  if (target.format() == QImage::Format_RGB888)
    StretchPixels<Rgb888>(target, dest, visible, pixels);
  else StretchPixels<uint32_t>(target, dest, visible, pixels);
}

void DrawLineWithoutEnd(QImage& target, QPoint from, QPoint to, QRgb color) {
  const int x = to.x(), y = to.y();
  // The error term has the all-octant form, with dy kept negative, so one loop serves every
  // direction.
  const int dx = std::abs(x - from.x()), dy = -std::abs(y - from.y());
  const int stepX = from.x() < x ? 1 : -1, stepY = from.y() < y ? 1 : -1;
  int px = from.x(), py = from.y(), error = dx + dy;
  // The loop stops on reaching `to` before plotting it, so the end point is left out; when from
  // equals to, nothing is drawn.
  while (px != x || py != y) {
    // Points off the target are skipped but stepping goes on, so a clipped line keeps its course.
    if (target.valid(px, py)) target.setPixel(px, py, color);
    const int doubled = 2 * error;
    // Both steps can happen in one pass, giving a diagonal move.
    if (doubled >= dy) {
      error += dy;
      px += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      py += stepY;
    }
  }
}

} // namespace vexa

/*
 * TCanvas draws into the QImage of the TBitmap it was built for. It supports brush-colour fills,
 * pixel copies, nearest-pixel and box-filtered stretching, pen lines and text. Each operation
 * clips to the image and handles both RGB888 and 32-bit images. Sources are converted to the
 * target's format first, so rows can be copied as raw pixels. MoveTo and LineTo share the pen
 * position, and the text renderer is created at the first TextOut and then kept.
 */
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/BoxResample.h"
#include "platform/PixelAccess.h"
#include "platform/TextBoxes.h"

namespace vexa {
namespace {

QImage InFormatOf(const QImage& target, const QImage& source) {
  return source.format() == target.format() ? source : source.convertToFormat(target.format());
}

template <typename Pixel>
void FillPixels(QImage& image, const TRect& area, Pixel value) {
  for (int y = area.top; y < area.bottom; ++y) {
    Pixel* row = reinterpret_cast<Pixel*>(image.scanLine(y));
    std::fill(row + area.left, row + area.right, value);
  }
}

template <typename Pixel>
void StretchPixels(QImage& target, const TRect& dest, const TRect& visible, const QImage& source) {
  const int64_t sw = source.width(), sh = source.height();
  std::vector<int> sourceX(visible.Width());
  // Nearest-pixel mapping by 64-bit floor division: dest width 4 over source width 2 maps offsets
  // 0, 1, 2, 3 to 0, 0, 1, 1. Offsets stay below dest.Width(), so indexes stay below the source
  // width.
  for (int x = visible.left; x < visible.right; ++x)
    sourceX[x - visible.left] = static_cast<int>((x - dest.left) * sw / dest.Width());
  for (int y = visible.top; y < visible.bottom; ++y) {
    const int sy = static_cast<int>((y - dest.top) * sh / dest.Height());
    const Pixel* in = reinterpret_cast<const Pixel*>(source.constScanLine(sy));
    Pixel* out = reinterpret_cast<Pixel*>(target.scanLine(y)) + visible.left;
    for (int i = 0; i < visible.Width(); ++i) out[i] = in[sourceX[i]];
  }
}

// Copies source pixel for pixel with its top-left at (x, y), clipped to target.
void CopyPixels(QImage& target, int x, int y, const QImage& source) {
  const TRect area = ClipTo(target, {x, y, x + source.width(), y + source.height()});
  if (IsEmpty(area)) return;
  const QImage pixels = InFormatOf(target, source);
  // The target's depth gives the pixel size: 32 bits give 4 bytes, 24 give 3. This also fits the
  // source, which was converted to the target's format.
  const size_t pixelBytes = static_cast<size_t>(target.depth() / 8);
  const size_t rowBytes = static_cast<size_t>(area.Width()) * pixelBytes;
  const size_t targetOffset = static_cast<size_t>(area.left) * pixelBytes;
  // When the source starts left of the image, for example at x = -3, the area starts at 0 and the
  // copy skips the source's first 3 pixels; source rows are found as row - y in the same way.
  const size_t sourceOffset = static_cast<size_t>(area.left - x) * pixelBytes;
  for (int row = area.top; row < area.bottom; ++row)
    std::memcpy(target.scanLine(row) + targetOffset, pixels.constScanLine(row - y) + sourceOffset,
                rowBytes);
}

} // namespace

TCanvas::TCanvas(TBitmap& owner) : owner_(owner) {}
TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& rect) {
  QImage& image = owner_.Image();
  const TRect area = ClipTo(image, rect);
  if (IsEmpty(area)) return;
  if (image.format() == QImage::Format_RGB888) FillPixels(image, area, ToRgb888(brushColor));
  else FillPixels(image, area, ToRgb32(brushColor));
}

void TCanvas::Draw(int x, int y, const TBitmap& source) {
  QImage& image = owner_.Image();
  if (source.Empty() || image.isNull()) return;
  CopyPixels(image, x, y, source.Image());
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& source) {
  QImage& image = owner_.Image();
  const TRect visible = ClipTo(image, dest);
  if (source.Empty() || IsEmpty(dest) || IsEmpty(visible)) return;
  if (dest.Width() == source.Width() && dest.Height() == source.Height())
    return CopyPixels(image, dest.left, dest.top, source.Image()); // same size: a plain copy
  const QImage pixels = InFormatOf(image, source.Image());
  if (image.format() == QImage::Format_RGB888) StretchPixels<Rgb888>(image, dest, visible, pixels);
  else StretchPixels<uint32_t>(image, dest, visible, pixels);
}

void TCanvas::StretchHalftone(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
  // BoxResample does its own clipping and empty checks.
  BoxResample(owner_.Image(), dest, source.Image(), sourceRect);
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

// Bresenham's line from the pen position towards (x, y), the end point itself left out.
void TCanvas::LineTo(int x, int y) {
  QImage& image = owner_.Image();
  const int dx = std::abs(x - penX_), dy = -std::abs(y - penY_);
  const int stepX = penX_ < x ? 1 : -1, stepY = penY_ < y ? 1 : -1;
  // Trace from (0,0) to (3,1): dx is 3, dy is -1 and error starts at 2. The loop plots (0,0),
  // (1,0) and (2,1), then stops at (3,1). The next LineTo plots (3,1) as its first pixel, because
  // MoveTo leaves the pen there.
  int px = penX_, py = penY_, error = dx + dy;
  while (px != x || py != y) {
    // Pixels outside the image are skipped, but stepping continues, so a line entering from
    // outside lands on the same pixels as an unclipped one.
    if (Contains(image, px, py)) SetPixelAt(image, px, py, penColor);
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      px += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      py += stepY;
    }
  }
  MoveTo(x, y);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  QImage& image = owner_.Image();
  if (image.isNull() || text.empty()) return;
  if (!textBoxes_) textBoxes_ = std::make_unique<TextBoxes>();
  const QImage& box = textBoxes_->Box(font, brushColor, text, image.format());
  if (!box.isNull()) CopyPixels(image, x, y, box);
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage& image = owner_.Image();
  return Contains(image, x, y) ? PixelAt(image, x, y) : clBlack;
}

} // namespace vexa

#pragma once
// Direct pixel access for the two bitmap formats (RGB32 and RGB888), and rectangle clipping.
#include <QImage>
#include <algorithm>
#include <cstdint>

#include "platform/Bitmap.h"

namespace vexa {

// One RGB888 pixel as stored: red, green, blue.
struct Rgb888 {
  uint8_t r, g, b;
};
static_assert(sizeof(Rgb888) == 3);

inline uint32_t ToRgb32(TColor color) { return 0xFF000000u | (color & 0xFFFFFFu); }
inline Rgb888 ToRgb888(TColor color) {
  return {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
          static_cast<uint8_t>(color)};
}

inline TColor PixelAt(const QImage& image, int x, int y) {
  if (image.format() == QImage::Format_RGB888) {
    const auto& p = reinterpret_cast<const Rgb888*>(image.constScanLine(y))[x];
    return (TColor(p.r) << 16) | (TColor(p.g) << 8) | p.b;
  }
  return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x] & 0xFFFFFFu;
}

inline void SetPixelAt(QImage& image, int x, int y, TColor color) {
  if (image.format() == QImage::Format_RGB888)
    reinterpret_cast<Rgb888*>(image.scanLine(y))[x] = ToRgb888(color);
  else reinterpret_cast<uint32_t*>(image.scanLine(y))[x] = ToRgb32(color);
}

inline bool Contains(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

// rect limited to the image's area; may come out empty (Width() or Height() <= 0).
inline TRect ClipTo(const QImage& image, const TRect& rect) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.width()),
          std::min(rect.bottom, image.height())};
}

inline bool IsEmpty(const TRect& rect) { return rect.Width() <= 0 || rect.Height() <= 0; }

} // namespace vexa

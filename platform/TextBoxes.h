#pragma once
// Text boxes (a text in a font, on an opaque background) rendered once and kept for reuse: the
// overlays draw the same few texts on every frame, and laying a text out costs far more than
// copying its pixels.
#include <QImage>
#include <array>
#include <cstddef>
#include <string>

#include "platform/Bitmap.h"

namespace vexa {

class TextBoxes {
public:
  static constexpr size_t kKept = 8;

  // The box of text, as wide as its advance and as high as the font's line, in format; null
  // for a text of no width. The oldest box makes room for a new one.
  const QImage& Box(const TFont& font, TColor background, const std::string& text,
                    QImage::Format format);

private:
  struct Entry {
    TFont font;
    TColor background = 0;
    std::string text;
    QImage::Format format = QImage::Format_Invalid;
    QImage box;
  };
  std::array<Entry, kKept> entries_;
  size_t used_ = 0;
  size_t next_ = 0;
};

} // namespace vexa

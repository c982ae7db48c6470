#pragma once
// Text boxes (a text in a font, on an opaque background) rendered once and kept for reuse: the
// overlays draw the same few texts on every frame, and laying a text out costs far more than
// copying its pixels.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <cstddef>
#include <string>

namespace vexa {

// The font of the texts drawn on pictures: points at 96 pixels per inch, without smoothing;
// an empty face is the default interface font.
QFont PictureFont(int points, bool bold, const std::string& face = {});

class TextBoxes {
public:
  static constexpr size_t kKept = 8;

  // The box of text (UTF-8) in font and ink, as wide as its advance and as high as the font's
  // line, filled with background, in format; null for a text of no width. The oldest box makes
  // room for a new one.
  const QImage& Box(const QFont& font, QRgb ink, QRgb background, const std::string& text,
                    QImage::Format format);
  // The text's box drawn pixel for pixel with its top-left at `at`, clipped to target.
  void Draw(QImage& target, QPoint at, const std::string& text, const QFont& font, QRgb ink,
            QRgb background);

private:
  struct Entry {
    QString fontKey;
    QRgb ink = 0;
    QRgb background = 0;
    std::string text;
    QImage::Format format = QImage::Format_Invalid;
    QImage box;
  };
  std::array<Entry, kKept> entries_;
  size_t used_ = 0;
  size_t next_ = 0;
};

} // namespace vexa

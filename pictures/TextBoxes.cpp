/*
 * Renders text into small opaque images and keeps up to kKept of them for reuse. Box matches on
 * ink, background, format, text and font key. On a miss it renders into the slot at next_,
 * overwriting round-robin. Draw copies the box found into the target pixel for pixel. Box returns
 * a reference into the array, so a box is overwritten by the kKept-th miss after it.
 */
#include "pictures/TextBoxes.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "pictures/PictureDrawing.h"

namespace vexa {
namespace {

// Points become pixels at 96 per inch: 8 points gives 10.67, rounded to 11.
int PixelSizeOf(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

// Opaque, whatever the colour's alpha says.
QRgb Opaque(QRgb color) { return color | 0xFF000000u; }

QImage RenderBox(const QFont& font, QRgb ink, QRgb background, const std::string& text,
                 QImage::Format format) {
  const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(font);
  const QRect rect(0, 0, metrics.horizontalAdvance(qtext), metrics.height());
  // Text with no advance yields a null image, which Draw skips.
  if (rect.isEmpty()) return QImage();
  QImage box(rect.size(), format);
  box.fill(QColor(background));
  QPainter painter(&box);
  // With antialiasing off, glyph edges are not blended into the background.
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor(ink));
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qtext);
  return box;
}

} // namespace

QFont PictureFont(int points, bool bold, const std::string& face) {
  QFont font;
  if (!face.empty()) font.setFamily(QString::fromStdString(face));
  else font.setStyleHint(QFont::SansSerif);
  // The pixel size is kept at least 1, whatever the point size.
  font.setPixelSize(std::max(1, PixelSizeOf(points)));
  font.setBold(bold);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

const QImage& TextBoxes::Box(const QFont& font, QRgb ink, QRgb background, const std::string& text,
                             QImage::Format format) {
  // Alpha is forced before the lookup, so colours that differ only in alpha share a box.
  ink = Opaque(ink);
  background = Opaque(background);
  const QString fontKey = font.key();
  for (size_t i = 0; i < used_; ++i) {
    const Entry& entry = entries_[i];
    if (entry.ink == ink && entry.background == background && entry.format == format &&
        entry.text == text && entry.fontKey == fontKey)
      return entry.box;
  }
  Entry& entry = entries_[next_];
  entry = {fontKey, ink, background, text, format, RenderBox(font, ink, background, text, format)};
  // next_ wraps to replace the oldest slot, while used_ stops at kKept so the search covers only
  // filled slots.
  next_ = (next_ + 1) % kKept;
  if (used_ < kKept) ++used_;
  return entry.box;
}

void TextBoxes::Draw(QImage& target, QPoint at, const std::string& text, const QFont& font,
                     QRgb ink, QRgb background) {
  if (target.isNull() || text.empty()) return;
  // The box is rendered in the target's format, so DrawPicture copies it without conversion.
  const QImage& box = Box(font, ink, background, text, target.format());
  if (!box.isNull()) DrawPicture(target, at, box);
}

} // namespace vexa

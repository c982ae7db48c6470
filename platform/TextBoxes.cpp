/*
 * Renders one line of text into an opaque image without antialiasing and keeps the last kKept
 * images in a ring, so a repeated request returns the stored image instead of laying the text out
 * again. A miss renders into the slot after the last one written, overwriting the oldest.
 */
#include "platform/TextBoxes.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vexa {
namespace {

// Converts points to pixels at 96 per inch: 9 points gives 12 pixels, and 10 points gives 13.
int PixelSizeOf(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont QtFont(const TFont& font) {
  QFont qfont;
  if (!font.face.empty()) qfont.setFamily(QString::fromStdString(font.face));
  else qfont.setStyleHint(QFont::SansSerif);
  qfont.setPixelSize(std::max(1, PixelSizeOf(font.sizePoints)));
  qfont.setBold(font.bold);
  qfont.setItalic(false);
  qfont.setUnderline(false);
  qfont.setStyleStrategy(QFont::NoAntialias);
  return qfont;
}

QColor QtColor(TColor color) {
  // TColor is read as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
  return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QImage RenderBox(const TFont& font, TColor background, const std::string& text,
                 QImage::Format format) {
  const QFont qfont = QtFont(font);
  const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics metrics(qfont);
  const QRect rect(0, 0, metrics.horizontalAdvance(qtext), metrics.height());
  if (rect.isEmpty()) return QImage();
  QImage box(rect.size(), format);
  box.fill(QtColor(background));
  QPainter painter(&box);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(qfont);
  painter.setPen(QtColor(font.color));
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qtext);
  return box;
}

} // namespace

const QImage& TextBoxes::Box(const TFont& font, TColor background, const std::string& text,
                             QImage::Format format) {
  for (size_t i = 0; i < used_; ++i) {
    const Entry& entry = entries_[i];
    if (entry.font == font && entry.background == background && entry.format == format &&
        entry.text == text)
      return entry.box;
  }
  // A reference returned earlier stays valid only until this slot is rewritten, kKept misses
  // later.
  Entry& entry = entries_[next_];
  entry = {font, background, text, format, RenderBox(font, background, text, format)};
  next_ = (next_ + 1) % kKept;
  if (used_ < kKept) ++used_;
  return entry.box;
}

} // namespace vexa

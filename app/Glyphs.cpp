/*
 * Turns a Windows bitmap file into a button icon. The colour of the bottom-left pixel becomes
 * fully transparent, and a faded grey copy is added for disabled buttons. The glyph resource is
 * registered at most once, before any load.
 */
#include "app/Glyphs.h"

#include <QBitmap>
#include <QPixmap>

#include "pictures/BmpFile.h"

// The resource file lives in a static library: its registration is called explicitly.
static void RegisterDesignGlyphs() { Q_INIT_RESOURCE(glyphs); }

namespace vexa {

void EnsureDesignGlyphs() {
  // A static local is initialised only once, even with several threads, so the resource is
  // registered a single time.
  static const bool registered = (RegisterDesignGlyphs(), true);
  (void)registered;
}

QIcon LoadGlyph(const std::string& path) {
  EnsureDesignGlyphs();
  QImage bitmap;
  // A missing or unreadable file gives a null icon; callers keep their old glyph on that.
  if (!ReadBmp(path, bitmap)) return {};
  QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
  // Only the RGB bits are compared below, so alpha does not affect the match; matching pixels
  // become 0, fully transparent black.
  const QRgb transparent = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[x] = 0;
  }
  QIcon icon;
  const QPixmap pixmap = QPixmap::fromImage(image);
  icon.addPixmap(pixmap, QIcon::Normal);
  // Disabled buttons show the glyph faded, as a grey picture.
  QImage faded = image;
  for (int y = 0; y < faded.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
    for (int x = 0; x < faded.width(); ++x)
      if (qAlpha(line[x])) {
        // Grey ranges from 128 to 213: black gives 128, white gives 128 + 85 = 213, so the faded
        // glyph is always light.
        const int grey = 128 + qGray(line[x]) / 3;
        line[x] = qRgba(grey, grey, grey, 255);
      }
  }
  icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
  return icon;
}

} // namespace vexa

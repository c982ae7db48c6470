/*
 * Draws the six bitmaps the program ships: two 32-pixel program icons, the main window and About
 * logos, and two 320 × 240 splash screens. Each picture starts from NewPicture, takes its own
 * QPainter, and places the shared microscope into a box through MicroscopeIn. Text goes through
 * FittingFont so that a name fits its rectangle. DrawPictures pairs each picture with its file
 * name, in the order main writes them.
 */
#include "assets/generator/Pictures.h"

#include "assets/generator/Motifs.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <functional>

namespace vexa::assets {
namespace {

using namespace palette;

const char* const kCompany = "Vadurir Ivovazevuv";
constexpr int kSplashWidth = 320;
constexpr int kSplashHeight = 240;

QFont Font(int pixels, bool bold) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// The largest font up to maxPixels in which text fits width, so that small pictures never clip.
QFont FittingFont(const QString& text, qreal width, int maxPixels, bool bold) {
  QFont font = Font(maxPixels, bold);
  // Shrinks one pixel at a time but stops at 6 pixels, so very long text can still be wider than
  // width.
  while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > width)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

// Save and restore undo the unit-box transform, so later drawing with the same painter is back in
// pixel coordinates.
void MicroscopeIn(QPainter& painter, const QRectF& box, const QColor& body, const QColor& accent) {
  painter.save();
  MapUnitBox(painter, box);
  DrawMicroscope(painter, body, accent);
  painter.restore();
}

// A program icon: a rounded tile of tile colour with a white microscope.
QImage Icon(const QColor& tile, const QColor& accent) {
  QImage image = NewPicture(32, 32, kPaper);
  QPainter painter(&image);
  Antialias(painter);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  // The half-pixel inset puts the antialiased edge on pixel boundaries. The corners outside the
  // rounded tile keep the paper fill.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
  MicroscopeIn(painter, QRectF(4, 3, 25, 26), kPaper, accent);
  return image;
}

void Text(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
          const QString& text, int flags = Qt::AlignCenter) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, flags, text);
}

// The logo of the main window: mark on the left, the name in two lines.
QImage WindowLogo() {
  QImage image = NewPicture(74, 43, kFace);
  QPainter painter(&image);
  Antialias(painter);
  MicroscopeIn(painter, QRectF(0, 6, 24, 30), kInk, kBlue);
  // Both lines start at x 24, just past the mark's 24-pixel box, and end at 73 of the 74-pixel
  // width.
  const QRectF first(24, 7, 49, 14), second(24, 21, 49, 14);
  Text(painter, first, FittingFont("Vadurir", first.width(), 13, true), kBlue, "Vadurir",
       Qt::AlignLeft | Qt::AlignVCenter);
  Text(painter, second, FittingFont("Ivovazevuv", second.width(), 11, true), kInk, "Ivovazevuv",
       Qt::AlignLeft | Qt::AlignVCenter);
  return image;
}

// The logo of the About dialog: mark above, the name below.
QImage AboutLogo() {
  QImage image = NewPicture(81, 57, kFace);
  QPainter painter(&image);
  Antialias(painter);
  MicroscopeIn(painter, QRectF(24, 2, 33, 36), kInk, kBlue);
  const QRectF line(1, 40, 79, 15);
  Text(painter, line, FittingFont(kCompany, line.width(), 11, true), kBlue, kCompany);
  return image;
}

void SplashBackground(QPainter& painter) {
  QLinearGradient sky(0, 0, 0, kSplashHeight);
  sky.setColorAt(0, kNight);
  sky.setColorAt(1, kTeal);
  painter.fillRect(QRect(0, 0, kSplashWidth, kSplashHeight), sky);
  // A soft white glow behind the microscope is painted over the vertical gradient. It fades from
  // alpha 40 at (90, 100) to nothing 110 pixels out.
  QRadialGradient glow(QPointF(90, 100), 110);
  glow.setColorAt(0, QColor(255, 255, 255, 40));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  painter.fillRect(QRect(0, 0, kSplashWidth, kSplashHeight), glow);
}

// The common splash: background, microscope on the left, motif on the right, two text lines.
QImage Splash(const QString& subtitle, const std::function<void(QPainter&)>& motif) {
  // The kNight fill is then fully covered by SplashBackground's gradient.
  QImage image = NewPicture(kSplashWidth, kSplashHeight, kNight);
  QPainter painter(&image);
  Antialias(painter);
  SplashBackground(painter);
  MicroscopeIn(painter, QRectF(22, 22, 130, 140), kPaper, kSky);
  // The motif is drawn after the microscope and before the rule and text, in pixel coordinates,
  // since MicroscopeIn restored the transform.
  motif(painter);
  painter.setPen(QPen(kSky, 2));
  painter.drawLine(QPointF(40, 180), QPointF(280, 180));
  Text(painter, QRectF(0, 184, kSplashWidth, 30),
       FittingFont(kCompany, kSplashWidth - 24, 23, true), kPaper, kCompany);
  Text(painter, QRectF(0, 212, kSplashWidth, 20), Font(13, false), kSky, subtitle);
  return image;
}

void SpecimenMotif(QPainter& painter) { DrawSpecimen(painter, QRectF(165, 30, 130, 130)); }

// An installation disc.
void DiscMotif(QPainter& painter) {
  // Centre 232 with radius 62 spans x 170..294, the same right-hand area as the specimen's
  // 165..295.
  const QPointF centre(232, 96);
  QRadialGradient shine(centre + QPointF(-20, -24), 90);
  shine.setColorAt(0, QColor(0xF4, 0xF8, 0xFC));
  shine.setColorAt(1, QColor(0x9C, 0xB4, 0xC8));
  painter.setPen(QPen(kSky, 3));
  painter.setBrush(shine);
  painter.drawEllipse(centre, 62, 62);
  painter.setPen(QPen(QColor(255, 255, 255, 120), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 44, 44);
  painter.setPen(QPen(kSteel, 3));
  painter.setBrush(kTeal);
  painter.drawEllipse(centre, 16, 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kNight);
  painter.drawEllipse(centre, 7, 7);
}

} // namespace

// Every picture here is an opaque RGB32 image; main writes each one as a 24-bit BMP under the
// paired name.
std::vector<NamedPicture> DrawPictures() {
  return {
      {"Icon.bmp", Icon(kBlue, kSky)},
      {"Setup_Icon.bmp", Icon(kTeal, kCell)},
      {"Logo.bmp", WindowLogo()},
      {"Small_Logo.bmp", AboutLogo()},
      {"Startup.bmp", Splash("Digital Microscope", SpecimenMotif)},
      {"Setup_Startup.bmp", Splash("Setup", DiscMotif)},
  };
}

} // namespace vexa::assets

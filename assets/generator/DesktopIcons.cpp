#include "assets/generator/DesktopIcons.h"

#include "assets/generator/Motifs.h"

#include <QBuffer>
#include <QSvgGenerator>

namespace vexa::assets {
namespace {

constexpr int kSvgSize = 256;

// The icon in box: a rounded blue tile holding a white microscope, as Icon.bmp, but on a
// transparent background and with proportions that hold from 16 to 256 pixels.
void PaintIcon(QPainter& painter, const QRectF& box) {
  painter.save();
  MapUnitBox(painter, box);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kBlue);
  painter.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);
  painter.translate(12, 9);
  painter.scale(0.78, 0.82);
  DrawMicroscope(painter, palette::kPaper, palette::kSky);
  painter.restore();
}

} // namespace

const std::vector<int>& DesktopIconSizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

std::vector<NamedPicture> DrawDesktopIcons() {
  std::vector<NamedPicture> icons;
  for (int size : DesktopIconSizes()) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintIcon(painter, QRectF(0, 0, size, size));
    painter.end();
    icons.push_back({std::to_string(size) + "x" + std::to_string(size) + "/vexa.png", image});
  }
  return icons;
}

QByteArray DrawDesktopIconSvg() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(kSvgSize, kSvgSize));
  svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
  svg.setTitle("vexa");
  svg.setDescription("The icon of vexa, the digital microscope's companion program");
  QPainter painter(&svg);
  PaintIcon(painter, QRectF(0, 0, kSvgSize, kSvgSize));
  painter.end();
  return bytes;
}

} // namespace vexa::assets

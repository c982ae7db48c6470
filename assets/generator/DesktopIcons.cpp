/*
 * Draws vexa's icon, a rounded tile holding a microscope, into square PNG pictures, into an ICO
 * file for each program's colours, and into an SVG. Each of these outputs calls PaintIcon with its
 * own box and colours.
 */
#include "assets/generator/DesktopIcons.h"

#include "assets/generator/IcoFile.h"
#include "assets/generator/Motifs.h"

#include <QBuffer>
#include <QSvgGenerator>

namespace vexa::assets {
namespace {

constexpr int kSvgSize = 256;

struct IconColours {
  QColor tile, lens;
};
// vexa's colours, as Icon.bmp; VexaSetup's, as Setup_Icon.bmp.
const IconColours kVexaColours{palette::kBlue, palette::kSky};
const IconColours kSetupColours{palette::kTeal, palette::kCell};

// The icon in box: a rounded tile holding a white microscope, as Icon.bmp, but on a transparent
// background and with proportions that hold from 16 to 256 pixels.
void PaintIcon(QPainter& painter, const QRectF& box, const IconColours& colours = kVexaColours) {
  painter.save();
  MapUnitBox(painter, box);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.tile);
  // In the 0..100 box: a 96-unit tile leaving a 2-unit margin on each side, with corners of radius
  // 18.
  painter.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);
  // Moves and shrinks the microscope drawing, slightly more across than down, so it sits inside
  // the tile.
  painter.translate(12, 9);
  painter.scale(0.78, 0.82);
  DrawMicroscope(painter, palette::kPaper, colours.lens);
  painter.restore();
}

QImage DrawIcon(int size, const IconColours& colours) {
  QImage image(size, size, QImage::Format_ARGB32);
  // ARGB32 filled transparent, so only the tile is opaque.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PaintIcon(painter, QRectF(0, 0, size, size), colours);
  painter.end();
  return image;
}

QByteArray DrawIcoFile(const IconColours& colours) {
  std::vector<QImage> pictures;
  // Five sizes, fewer than the PNG set: 64 and 128 are left out.
  for (int size : {16, 24, 32, 48, 256}) pictures.push_back(DrawIcon(size, colours));
  return IcoFile(pictures);
}

} // namespace

const std::vector<int>& DesktopIconSizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

std::vector<NamedPicture> DrawDesktopIcons() {
  std::vector<NamedPicture> icons;
  for (int size : DesktopIconSizes())
    icons.push_back({std::to_string(size) + "x" + std::to_string(size) + "/vexa.png",
                     DrawIcon(size, kVexaColours)});
  return icons;
}

std::vector<NamedIcoFile> DrawIcoFiles() {
  return {{"windows/vexa.ico", DrawIcoFile(kVexaColours)},
          {"windows/VexaSetup.ico", DrawIcoFile(kSetupColours)}};
}

QByteArray DrawDesktopIconSvg() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(kSvgSize, kSvgSize));
  // The view box equals the size, so the SVG's user units match the 256-pixel box PaintIcon is
  // given.
  svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
  svg.setTitle("vexa");
  svg.setDescription("The icon of vexa, the digital microscope's companion program");
  QPainter painter(&svg);
  // Default colours, so the SVG matches vexa's PNG icons.
  PaintIcon(painter, QRectF(0, 0, kSvgSize, kSvgSize));
  painter.end();
  return bytes;
}

} // namespace vexa::assets

/*
 * Paints an endless, repeatable stained sample for one view. RenderSpecimen turns the view's
 * centre and zoom into a Projection, walks the tiles touching the picture twice (fibres on large
 * tiles, then cells over them), and darkens the rim last. Each tile draws from its own TileRandom,
 * seeded by the seed, the tile's indices and a salt. So a tile looks the same in every picture
 * that shows it, whatever the centre or zoom.
 */
#include "sim/SlideSample.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "sim/ZoomSteps.h"

namespace vexa::sim {

namespace {

constexpr double kCellTileUm = 90.0;
constexpr double kFibreTileUm = 420.0;

// Deterministic pseudo-random numbers for one tile of the sample.
class TileRandom {
public:
  // Negative tile indices wrap to large unsigned values, so tiles left of or above the origin
  // still get streams of their own.
  TileRandom(uint32_t seed, int64_t tileX, int64_t tileY, uint64_t salt)
      : state_(seed * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(tileX) * 0xBF58476D1CE4E5B9ULL ^
               static_cast<uint64_t>(tileY) * 0x94D049BB133111EBULL ^ salt) {}
  double Next() { // in [0, 1)
    // Values depend on call order: reordering or adding a draw in DrawFibre or DrawCell changes
    // every tile's look.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
  }
  double Between(double low, double high) { return low + (high - low) * Next(); }

private:
  uint64_t state_;
};

// Maps micrometres of the sample to pixels of the picture.
struct Projection {
  double scale; // pixels per micrometre
  double left;  // sample coordinates of the picture's top-left corner
  double top;
  QPointF ToPixels(double x, double y) const { return {(x - left) * scale, (y - top) * scale}; }
};

// At 640 pixels wide, code 0x00 and no enlargement, scale is 640 / 640 = 1 px per µm and left is
// centreX - 320; an enlargement of 2 doubles the scale around the same centre.
Projection ProjectionFor(const SpecimenView& view, int width, int height, double enlargement) {
  double scale = width / kLowestFieldWidthUm * ZoomScale(view.zoomCode) * enlargement;
  return {scale, view.centreX - width / 2.0 / scale, view.centreY - height / 2.0 / scale};
}

// Calls draw(random, originX, originY) for every tile of the given size touching the picture.
template <typename Draw>
void ForEachTile(const Projection& p, int width, int height, double tileUm, double marginUm,
                 uint32_t seed, uint64_t salt, Draw draw) {
  double right = p.left + width / p.scale, bottom = p.top + height / p.scale;
  // floor, not truncation: a top of -10 µm with a margin of 30 and 90 µm tiles gives floor(-40 /
  // 90) = -1. The margin takes in off-picture tiles whose shapes spill onto the picture.
  auto first = [&](double v) { return static_cast<int64_t>(std::floor((v - marginUm) / tileUm)); };
  auto last = [&](double v) { return static_cast<int64_t>(std::floor((v + marginUm) / tileUm)); };
  for (int64_t ty = first(p.top); ty <= last(bottom); ++ty)
    for (int64_t tx = first(p.left); tx <= last(right); ++tx) {
      TileRandom random(seed, tx, ty, salt);
      draw(random, tx * tileUm, ty * tileUm);
    }
}

void DrawFibre(QPainter& painter, const Projection& p, TileRandom& r, double x0, double y0) {
  // About 35% of fibre tiles stay empty.
  if (r.Next() < 0.35) return;
  QPointF a = p.ToPixels(x0 + r.Between(0, kFibreTileUm), y0 + r.Between(0, kFibreTileUm));
  QPointF c = p.ToPixels(x0 + r.Between(0, kFibreTileUm), y0 + r.Between(0, kFibreTileUm));
  QPointF b = p.ToPixels(x0 + r.Between(0, kFibreTileUm), y0 + r.Between(0, kFibreTileUm));
  QPainterPath path(a);
  path.quadTo(c, b);
  QColor colour = QColor::fromHsvF(r.Between(0.88, 0.98), 0.35, 0.85, 0.55);
  // 2 to 5 µm of sample, but never under one pixel.
  painter.setPen(
      QPen(colour, std::max(1.0, r.Between(2.0, 5.0) * p.scale), Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

void DrawCell(QPainter& painter, const Projection& p, TileRandom& r, double x0, double y0) {
  // The second draw happens only when the first is at least 0.25: none 25%, one 45% (0.75 × 0.6),
  // two 30%.
  int cells = r.Next() < 0.25 ? 0 : (r.Next() < 0.6 ? 1 : 2);
  for (int i = 0; i < cells; ++i) {
    // Centres lie inside the tile and radii reach at most 22 µm, within the cell margin of 30.
    double radius = r.Between(9.0, 22.0) * p.scale;
    QPointF centre = p.ToPixels(x0 + r.Between(0, kCellTileUm), y0 + r.Between(0, kCellTileUm));
    double squash = r.Between(0.8, 1.0);
    double hue = r.Between(0.80, 0.95);
    QRadialGradient body(centre, radius);
    body.setColorAt(0.0, QColor::fromHsvF(hue, 0.22, 0.95, 0.75));
    body.setColorAt(0.8, QColor::fromHsvF(hue, 0.35, 0.85, 0.65));
    body.setColorAt(1.0, QColor::fromHsvF(hue, 0.45, 0.70, 0.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(centre, radius, radius * squash);

    QPointF nucleusCentre =
        centre + QPointF(r.Between(-0.25, 0.25) * radius, r.Between(-0.25, 0.25) * radius);
    double nucleus = radius * r.Between(0.28, 0.42);
    QRadialGradient core(nucleusCentre, nucleus);
    core.setColorAt(0.0, QColor::fromHsvF(r.Between(0.68, 0.76), 0.75, 0.45, 0.95));
    core.setColorAt(1.0, QColor::fromHsvF(0.72, 0.60, 0.60, 0.6));
    painter.setBrush(core);
    painter.drawEllipse(nucleusCentre, nucleus, nucleus * r.Between(0.75, 1.0));
  }
}

// Darkens the picture outside the round field of view.
void DrawFieldStop(QPainter& painter, int width, int height) {
  QPointF centre(width / 2.0, height / 2.0);
  // Half the diagonal, so only the corners reach the opaque end of the gradient.
  double radius = std::hypot(width, height) / 2.0;
  QRadialGradient shade(centre, radius);
  shade.setColorAt(0.0, QColor(0, 0, 0, 0));
  shade.setColorAt(0.75, QColor(0, 0, 0, 10));
  shade.setColorAt(0.92, QColor(20, 10, 0, 150));
  shade.setColorAt(1.0, QColor(10, 5, 0, 255));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawRect(0, 0, width, height);
}

} // namespace

QImage RenderSpecimen(uint32_t seed, const SpecimenView& view, int width, int height,
                      double enlargement) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(242, 236, 228));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Projection p = ProjectionFor(view, width, height, enlargement);
  // Salts 1 and 2 keep the fibre and cell streams of equal tile indices apart.
  ForEachTile(p, width, height, kFibreTileUm, kFibreTileUm, seed, 1,
              [&](TileRandom& r, double x, double y) { DrawFibre(painter, p, r, x, y); });
  ForEachTile(p, width, height, kCellTileUm, 30.0, seed, 2,
              [&](TileRandom& r, double x, double y) { DrawCell(painter, p, r, x, y); });
  DrawFieldStop(painter, width, height);
  return image;
}

} // namespace vexa::sim

/*
 * Holds the helpers every picture starts from: an opaque filled canvas, antialiasing hints, a
 * transform mapping a 0..100 square onto any box, and a round-capped pen. The microscope is drawn
 * in those 0..100 units, so callers first set the box with MapUnitBox and wrap the call in
 * save/restore. The specimen instead works in the painter's current coordinates, scaled from the
 * shorter side of its rect.
 */
#include "assets/generator/Motifs.h"

#include <QPainterPath>
#include <array>

namespace vexa::assets {

QImage NewPicture(int width, int height, const QColor& background) {
  // RGB32 has no alpha channel, so the background fill leaves every pixel opaque.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(background);
  return image;
}

void Antialias(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void MapUnitBox(QPainter& painter, const QRectF& box) {
  Antialias(painter);
  // Translating before scaling puts unit point (50, 50) at the box centre. A 25 × 26 box scales x
  // by 0.25 and y by 0.26, so the motif may stretch slightly unevenly.
  painter.translate(box.topLeft());
  painter.scale(box.width() / 100.0, box.height() / 100.0);
}

QPen RoundPen(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Parts are painted back to front: foot, arm, stage and lamp, then tube, eyepiece and objective
// over them, and the knob last. Saving and restoring keeps the caller's pen and brush.
void DrawMicroscope(QPainter& painter, const QColor& body, const QColor& accent) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(18, 86, 64, 10), 3, 3); // foot
  painter.setPen(QPen(body, 11, Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  QPainterPath arm;
  arm.moveTo(62, 87);
  arm.cubicTo(84, 72, 80, 34, 44, 29);
  painter.drawPath(arm); // arm
  painter.setPen(Qt::NoPen);
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(22, 63, 46, 6), 2, 2); // stage
  painter.setBrush(accent);
  painter.drawEllipse(QPointF(40, 76), 6, 4); // lamp
  painter.setPen(QPen(accent, 15, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(31, 14), QPointF(47, 48)); // tube
  painter.setPen(QPen(body, 10, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(27, 4), QPointF(31, 14)); // eyepiece
  painter.setPen(QPen(body, 7, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(47, 48), QPointF(50, 57)); // objective
  painter.setPen(Qt::NoPen);
  painter.setBrush(body);
  painter.drawEllipse(QPointF(70, 50), 6, 6); // focus knob
  painter.restore();
}

void DrawSpecimen(QPainter& painter, const QRectF& rect) {
  struct Cell {
    qreal x, y, rx, ry, angle;
  };
  // Positions and radii are fractions of the field radius, and angles are in degrees. With radius
  // 65 the first cell sits at (-26, -16.25) from the centre, with radii 13 × 8.45.
  static constexpr std::array<Cell, 7> kCells{{
      {-0.40, -0.25, 0.20, 0.13, 20},
      {0.10, -0.45, 0.17, 0.12, -35},
      {0.38, -0.05, 0.22, 0.14, 70},
      {-0.05, 0.10, 0.21, 0.15, -10},
      {-0.48, 0.30, 0.14, 0.10, 45},
      {0.20, 0.45, 0.19, 0.12, 15},
      {-0.15, 0.55, 0.10, 0.08, 0},
  }};
  const QPointF centre = rect.center();
  const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
  painter.save();
  Antialias(painter);
  painter.setPen(QPen(palette::kSky, radius * 0.08));
  painter.setBrush(QColor(0x0B, 0x1E, 0x30));
  painter.drawEllipse(centre, radius, radius);
  QPainterPath clip;
  // The ring pen is 8% of the radius wide and centred on the edge, so its inner half reaches 96%.
  // Clipping there keeps the cells inside the ring.
  clip.addEllipse(centre, radius * 0.96, radius * 0.96);
  painter.setClipPath(clip);
  for (const Cell& cell : kCells) {
    painter.save();
    // Translating before rotating turns each cell about its own centre.
    painter.translate(centre + QPointF(cell.x * radius, cell.y * radius));
    painter.rotate(cell.angle);
    painter.setPen(QPen(palette::kCell, radius * 0.03));
    painter.setBrush(QColor(0x2F, 0x8F, 0x7A, 150));
    painter.drawEllipse(QPointF(0, 0), cell.rx * radius, cell.ry * radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kAmber);
    // The nucleus sits a fifth of the long radius along the cell's rotated axis. Its radius is 35%
    // of the short radius.
    painter.drawEllipse(QPointF(cell.rx * radius * 0.2, 0), cell.ry * radius * 0.35,
                        cell.ry * radius * 0.35);
    painter.restore();
  }
  painter.restore();
}

} // namespace vexa::assets

/*
 * Draws measurements as stroked shapes, crosses and text labels through a QPainter, mapping
 * picture coordinates to the device through MeasurementStyle::toDevice. DrawMeasurements builds a
 * style for an image, leaving the mapping as the identity so picture coordinates are image pixels,
 * then computes the result rows and passes both to DrawMeasurementsWith. DrawMeasurementsWith
 * walks measurements and rows in step and builds one Pen per measurement, coloured by whether its
 * index is the highlighted one. The Pen then strokes the shape, marks the points and writes the
 * label that MeasurementLabel makes from the row.
 */
#include "measure/MeasurementDrawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

#include "measure/MeasurementLabels.h"
#include "measure/MeasurementResults.h"
#include "protocol/ZoomCorrection.h"

namespace vexa {
namespace {

const QColor kShapeColour(255, 220, 0);
const QColor kHighlightColour(0, 230, 255);
const QColor kOutlineColour(0, 0, 0, 180);

QPointF At(PicturePoint point) { return {point.x, point.y}; }

// The path of a measurement's shape; empty for kinds drawn as marks or text alone.
QPainterPath ShapeOf(const Measurement& measurement) {
  QPainterPath path;
  const std::vector<PicturePoint>& p = measurement.points;
  if (p.empty()) return path;
  // Line, Polyline and Angle are one open polyline through their points in order, so an Angle
  // shows arm, vertex, arm.
  switch (measurement.kind) {
    case MeasurementKind::Line:
    case MeasurementKind::Polyline:
    case MeasurementKind::Angle: {
      QPolygonF line;
      for (PicturePoint point : p) line << At(point);
      path.addPolygon(line);
      break;
    }
    case MeasurementKind::Circle:
      // A circle gets a rim only once it has its three points and they are not on one line;
      // otherwise its path stays empty.
      if (p.size() == 3)
        if (const std::optional<Circle> circle = CircleThrough(p[0], p[1], p[2]))
          path.addEllipse(At(circle->centre), circle->radius, circle->radius);
      break;
    case MeasurementKind::Rectangle:
      // normalized() lets the corners come in any order: (30, 40) and (10, 20) give the rectangle
      // at (10, 20), 20 wide and 20 high.
      if (p.size() == 2) path.addRect(QRectF(At(p[0]), At(p[1])).normalized());
      break;
    case MeasurementKind::Count:
    case MeasurementKind::Text: break;
  }
  return path;
}

// Where a label goes: beside the shape's last point, or the circle's centre.
QPointF LabelAnchor(const Measurement& measurement) {
  const std::vector<PicturePoint>& p = measurement.points;
  if (measurement.kind == MeasurementKind::Circle && p.size() == 3)
    if (const std::optional<Circle> circle = CircleThrough(p[0], p[1], p[2]))
      return At(circle->centre);
  // An Angle is labelled at its vertex; a circle whose points lie on one line falls through to its
  // last point.
  if (measurement.kind == MeasurementKind::Angle && p.size() >= 2) return At(p[1]);
  return p.empty() ? QPointF() : At(p.back());
}

// Holds the style by reference, so the style must outlive the Pen.
class Pen {
public:
  Pen(const MeasurementStyle& style, bool highlighted)
      : style_(style),
        width_(style.lineWidth),
        colour_(highlighted ? kHighlightColour : kShapeColour) {
    // The font grows with the line width but never drops below 10 pixels: width 1 gives 11 pixels,
    // width 2 gives 22.
    font_.setPixelSize(std::max(10, static_cast<int>(11 * width_)));
    font_.setBold(true);
  }

  // A path in picture coordinates.
  void Stroke(QPainter& painter, const QPainterPath& path) const {
    StrokeOnDevice(painter, style_.toDevice.map(path));
  }

  void Cross(QPainter& painter, PicturePoint point) const {
    const QPointF at = OnDevice(point);
    const double arm = 3 * width_;
    QPainterPath cross;
    cross.moveTo(at - QPointF(arm, 0));
    cross.lineTo(at + QPointF(arm, 0));
    cross.moveTo(at - QPointF(0, arm));
    cross.lineTo(at + QPointF(0, arm));
    StrokeOnDevice(painter, cross);
  }

  // Text with a dark outline a little below and right of at (picture coordinates), moved back
  // inside the room where it would leave it.
  void Label(QPainter& painter, QPointF at, const std::string& text) const {
    if (text.empty()) return;
    const QPointF device = style_.toDevice.map(at);
    const QString words = QString::fromStdString(text);
    const QFontMetricsF metrics(font_);
    const QSizeF size(metrics.horizontalAdvance(words), metrics.height());
    const QRectF room = style_.room.adjusted(width_, width_, -width_, -width_);
    // The std::max keeps clamp's upper bound at or above its lower one when the text is wider than
    // the room, which pins the text to the left edge. Example: room right edge 100, width 1, text
    // 30 wide, anchor x 90: 90 + 4 = 94 is clamped to 99 - 30 = 69.
    const double left = std::clamp(device.x() + 4 * width_, room.left(),
                                   std::max(room.left(), room.right() - size.width()));
    const double top = std::clamp(device.y() + 4 * width_, room.top(),
                                  std::max(room.top(), room.bottom() - size.height()));
    QPainterPath path;
    path.addText(QPointF(left, top + metrics.ascent()), font_, words);
    // A stroke two widths wide, with the fill over it, leaves a dark rim one width wide around
    // each letter.
    painter.strokePath(path, QPen(kOutlineColour, 2 * width_));
    painter.fillPath(path, colour_);
  }

private:
  QPointF OnDevice(PicturePoint point) const { return style_.toDevice.map(At(point)); }

  void StrokeOnDevice(QPainter& painter, const QPainterPath& path) const {
    // The dark stroke at three widths lies under the coloured one at one width, leaving an outline
    // one width wide on each side.
    painter.strokePath(path, QPen(kOutlineColour, 3 * width_));
    painter.strokePath(path, QPen(colour_, width_));
  }

  const MeasurementStyle& style_;
  double width_;
  QColor colour_;
  QFont font_;
};

// Each mark gets a cross and its number, counting from 1 in point order; a Count gets no label of
// its own.
void DrawCountMarks(QPainter& painter, const Pen& pen, const Measurement& measurement) {
  for (size_t i = 0; i < measurement.points.size(); ++i) {
    pen.Cross(painter, measurement.points[i]);
    pen.Label(painter, At(measurement.points[i]), std::to_string(i + 1));
  }
}

} // namespace

void DrawMeasurementsWith(QPainter& painter, const MeasurementStyle& style,
                          const std::vector<Measurement>& measurements,
                          const std::vector<ResultRow>& rows, char decimalSeparator) {
  painter.setRenderHint(QPainter::Antialiasing);
  // Only as many measurements as there are rows are drawn, and row i is taken to belong to
  // measurement i.
  for (size_t i = 0; i < measurements.size() && i < rows.size(); ++i) {
    const Measurement& measurement = measurements[i];
    const Pen pen(style, static_cast<int>(i) == style.highlighted);
    if (measurement.kind == MeasurementKind::Count) {
      DrawCountMarks(painter, pen, measurement);
      continue;
    }
    pen.Stroke(painter, ShapeOf(measurement));
    if (measurement.kind == MeasurementKind::Circle)
      for (PicturePoint point : measurement.points) pen.Cross(painter, point);
    pen.Label(painter, LabelAnchor(measurement), MeasurementLabel(rows[i], decimalSeparator));
  }
}

void DrawMeasurements(QImage& image, const std::vector<Measurement>& measurements,
                      const PictureScale& scale, LengthUnit unit, char decimalSeparator) {
  MeasurementStyle style;
  style.lineWidth = std::max(1.0, static_cast<double>(image.width()) / kPanelWidth);
  style.room = QRectF(0, 0, image.width(), image.height());
  QPainter painter(&image);
  DrawMeasurementsWith(painter, style, measurements, ResultRows(measurements, scale, unit),
                       decimalSeparator);
}

} // namespace vexa

/*
 * Turns a measurement's picture points into its values in pixels: how many points each kind takes,
 * whether a measurement has them all, and then its length, angle, count, or circle or rectangle
 * figures. MeasureInPixels checks completeness first, so the helpers can index points freely; a
 * measurement still short of points gives empty values.
 */
#include "measure/Measurement.h"

#include <numbers>

namespace vexa {
namespace {

void MeasureCircle(const std::vector<PicturePoint>& p, PixelValues& values) {
  const std::optional<Circle> circle = CircleThrough(p[0], p[1], p[2]);
  // When CircleThrough gives no circle, diameter, area and perimeter stay unset.
  if (!circle) return;
  values.diameter = 2.0 * circle->radius;
  values.area = std::numbers::pi * circle->radius * circle->radius;
  values.perimeter = 2.0 * std::numbers::pi * circle->radius;
}

void MeasureRectangle(const std::vector<PicturePoint>& p, PixelValues& values) {
  const Extent extent = RectangleExtent(p[0], p[1]);
  values.width = extent.width;
  values.height = extent.height;
  values.area = extent.width * extent.height;
  // For example, an extent of 4 by 3 gives area 12 and perimeter 14.
  values.perimeter = 2.0 * (extent.width + extent.height);
}

} // namespace

// The exact number of points a kind needs, or the fewest for Polyline and Count, which take more.
int PointsOf(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Line: return 2;
    case MeasurementKind::Polyline: return 2;
    case MeasurementKind::Angle: return 3;
    case MeasurementKind::Circle: return 3;
    case MeasurementKind::Rectangle: return 2;
    case MeasurementKind::Count: return 1;
    case MeasurementKind::Text: return 1;
  }
  return 1;
}

bool TakesMorePoints(MeasurementKind kind) {
  return kind == MeasurementKind::Polyline || kind == MeasurementKind::Count;
}

bool IsComplete(const Measurement& measurement) {
  const auto have = static_cast<int>(measurement.points.size());
  const int take = PointsOf(measurement.kind);
  // A Polyline with 5 points is complete; a Line with 3 is not.
  return TakesMorePoints(measurement.kind) ? have >= take : have == take;
}

PixelValues MeasureInPixels(const Measurement& measurement) {
  PixelValues values;
  if (!IsComplete(measurement)) return values;
  const std::vector<PicturePoint>& p = measurement.points;
  switch (measurement.kind) {
    case MeasurementKind::Line: values.length = Distance(p[0], p[1]); break;
    case MeasurementKind::Polyline: values.length = PathLength(p); break;
    case MeasurementKind::Angle: values.angleDegrees = AngleDegrees(p[0], p[1], p[2]); break;
    case MeasurementKind::Circle: MeasureCircle(p, values); break;
    case MeasurementKind::Rectangle: MeasureRectangle(p, values); break;
    case MeasurementKind::Count: values.count = static_cast<int>(p.size()); break;
    case MeasurementKind::Text: break;
  }
  return values;
}

} // namespace vexa

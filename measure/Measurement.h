#pragma once
// One measurement drawn on a picture: its kind, its points in picture coordinates
// (MeasurementGeometry.h) and the scale it was made with, and what it measures in pixels.
#include <optional>
#include <string>
#include <vector>

#include "measure/MeasurementGeometry.h"
#include "scale/PictureScale.h"

namespace vexa {

enum class MeasurementKind {
  Line,      // two ends: length
  Polyline,  // two or more vertices: path length
  Angle,     // arm end, vertex, arm end: angle at the vertex
  Circle,    // three points on the rim: diameter, area
  Rectangle, // two opposite corners, sides along the picture's axes: width, height, area
  Count,     // one or more marks, numbered from 1 in order: count
  Text,      // one anchor point and its text: no value
};

struct Measurement {
  Measurement() = default;
  // As drawn: the set it goes into gives it its scale (MeasurementSet.h).
  Measurement(MeasurementKind kind, std::vector<PicturePoint> points, std::string text = {},
              PictureScale scale = {})
      : kind(kind), points(std::move(points)), text(std::move(text)), scale(scale) {}

  MeasurementKind kind = MeasurementKind::Line;
  std::vector<PicturePoint> points;
  std::string text; // a Text label's words, UTF-8; empty for other kinds
  // The picture's scale when it was made or last changed; none when the picture had none then
  // (it is then measured at the picture's scale of the moment).
  PictureScale scale;
  bool operator==(const Measurement&) const = default;
};

// How many points a kind takes: exactly that many for the fixed kinds, at least that many for
// Polyline (2) and Count (1).
int PointsOf(MeasurementKind kind);
bool TakesMorePoints(MeasurementKind kind); // Polyline and Count
// The measurement has the points its kind takes.
bool IsComplete(const Measurement& measurement);

// What a measurement measures, lengths in pixels and areas in square pixels; a value the kind
// does not have, or cannot have (an incomplete one, a circle through points on one line, an
// angle with an arm of no length), is absent.
struct PixelValues {
  std::optional<double> length;       // Line, Polyline
  std::optional<double> width;        // Rectangle
  std::optional<double> height;       // Rectangle
  std::optional<double> diameter;     // Circle
  std::optional<double> area;         // Circle, Rectangle
  std::optional<double> perimeter;    // Circle (its circumference), Rectangle
  std::optional<double> angleDegrees; // Angle
  std::optional<int> count;           // Count
};
PixelValues MeasureInPixels(const Measurement& measurement);

} // namespace vexa

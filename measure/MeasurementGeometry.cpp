/*
 * Computes distances, path lengths, angles, circumcircles and rectangle sides from picture points.
 * AngleDegrees and CircleThrough return nothing for degenerate points instead of dividing by zero.
 */
#include "measure/MeasurementGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vexa {
namespace {

// Twice the triangle's area below this share of its longest side squared counts as a line.
constexpr double kCollinearShare = 1e-9;

double SquaredDistance(PicturePoint a, PicturePoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

} // namespace

PicturePoint PixelCentre(int column, int row) { return {column + 0.5, row + 0.5}; }

double Distance(PicturePoint a, PicturePoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

double PathLength(const std::vector<PicturePoint>& points) {
  double length = 0.0;
  for (size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

std::optional<double> AngleDegrees(PicturePoint a, PicturePoint vertex, PicturePoint b) {
  const double ax = a.x - vertex.x, ay = a.y - vertex.y;
  const double bx = b.x - vertex.x, by = b.y - vertex.y;
  if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0)) return std::nullopt;
  const double cross = ax * by - ay * bx;
  const double dot = ax * bx + ay * by;
  // atan2 of |cross| and dot gives 0 to 180 degrees: arms (1, 0) and (0, 1) give cross 1 and dot
  // 0, so 90.
  return std::atan2(std::abs(cross), dot) * 180.0 / std::numbers::pi;
}

std::optional<Circle> CircleThrough(PicturePoint a, PicturePoint b, PicturePoint c) {
  const double longestSquared =
      std::max({SquaredDistance(a, b), SquaredDistance(b, c), SquaredDistance(c, a)});
  const double twiceArea = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // Comparing twice the area with the longest side squared makes the test independent of the
  // picture's size. Two equal points give an area of 0, and three equal points give a longest side
  // of 0.
  if (longestSquared == 0.0 || std::abs(twiceArea) <= kCollinearShare * longestSquared)
    return std::nullopt;
  // The centre relative to a, from the two perpendicular bisectors through a.
  const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  // d is twice twiceArea, so the test above keeps it from being zero. Example: a (0, 0), b (2, 0),
  // c (0, 2) give d 8, u (1, 1) and a radius of the square root of 2.
  const double d = 2.0 * (bx * cy - by * cx);
  const double ux = (cy * b2 - by * c2) / d;
  const double uy = (bx * c2 - cx * b2) / d;
  return Circle{{a.x + ux, a.y + uy}, std::hypot(ux, uy)};
}

Extent RectangleExtent(PicturePoint a, PicturePoint b) {
  return {std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

} // namespace vexa

#pragma once
// The plane geometry of measuring, in picture coordinates: x to the right, y downwards, in pixels
// of the picture measured. Pixel (i, j) covers [i, i + 1) x [j, j + 1) and its centre is
// (i + 0.5, j + 0.5); a point placed on a pixel stands for its centre, so a line from the centre
// of pixel 10 to the centre of pixel 20 of a row is 10 pixels long.
#include <optional>
#include <vector>

namespace vexa {

struct PicturePoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PicturePoint&) const = default;
};

// The centre of pixel (column, row).
PicturePoint PixelCentre(int column, int row);

double Distance(PicturePoint a, PicturePoint b);
// The sum of the distances between consecutive points; 0 for fewer than two.
double PathLength(const std::vector<PicturePoint>& points);

// The angle at vertex between the arms to a and to b, in degrees from 0 to 180; none when an arm
// has no length.
std::optional<double> AngleDegrees(PicturePoint a, PicturePoint vertex, PicturePoint b);

struct Circle {
  PicturePoint centre;
  double radius = 0.0;
};
// The circle whose rim passes through the three points; none when they lie on one line (two of
// them equal included).
std::optional<Circle> CircleThrough(PicturePoint a, PicturePoint b, PicturePoint c);

// The axis-aligned rectangle with opposite corners a and b.
struct Extent {
  double width = 0.0;
  double height = 0.0;
};
Extent RectangleExtent(PicturePoint a, PicturePoint b);

} // namespace vexa

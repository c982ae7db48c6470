#pragma once
// The short label drawn beside a measurement, the same on screen and in an exported picture:
//   "1: 250.00 µm"       line, polyline (length)
//   "2: 90.00°"          angle
//   "3: ⌀ 50.00 µm"      circle (diameter)
//   "4: 25.00 × 50.00 µm" rectangle (width × height)
//   "5: 3"               count
//   the words            text
// A measurement without its value (an incomplete one, a circle through points on one line) is
// labelled with its number alone.
#include <string>

#include "measure/MeasurementResults.h"

namespace vexa {

std::string MeasurementLabel(const ResultRow& row, char decimalSeparator);

} // namespace vexa

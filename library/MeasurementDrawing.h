#pragma once
// The measurements drawn onto a picture for export: each shape in yellow over a dark outline,
// lines as wide as a pixel of the 320-pixel panel, with its label (MeasurementLabels.h); count
// marks as crosses numbered from 1. Picture coordinates are the image's pixels.
#include <QImage>
#include <vector>

#include "library/Measurement.h"
#include "protocol/PictureScale.h"

namespace vexa {

void DrawMeasurements(QImage& image, const std::vector<Measurement>& measurements,
                      const PictureScale& scale, LengthUnit unit, char decimalSeparator);

} // namespace vexa

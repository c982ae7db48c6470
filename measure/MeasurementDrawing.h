#pragma once
// The measurements drawn onto a picture for export: each shape in yellow over a dark outline,
// lines as wide as a pixel of the 320-pixel panel, with its label (MeasurementLabels.h); count
// marks as crosses numbered from 1. Picture coordinates are the image's pixels.
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <vector>

#include "measure/Measurement.h"
#include "measure/MeasurementResults.h"
#include "scale/PictureScale.h"

class QPainter;

namespace vexa {

// How measurements are drawn through a painter: picture coordinates mapped by toDevice, lines
// lineWidth device pixels wide, labels kept inside room; measurement highlighted (an index, or
// -1) drawn in another colour.
struct MeasurementStyle {
  QTransform toDevice;
  double lineWidth = 1.0;
  QRectF room;
  int highlighted = -1;
};

void DrawMeasurementsWith(QPainter& painter, const MeasurementStyle& style,
                          const std::vector<Measurement>& measurements,
                          const std::vector<ResultRow>& rows, char decimalSeparator);

void DrawMeasurements(QImage& image, const std::vector<Measurement>& measurements,
                      const PictureScale& scale, LengthUnit unit, char decimalSeparator);

} // namespace vexa

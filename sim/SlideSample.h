#pragma once
// A synthetic stained sample as seen through the microscope: soft round cells with nuclei and a
// few fibres on a pale ground, in a round field of view. The sample is endless and the same for
// the same seed; a view picks a centre (micrometres) and a zoom code.
#include <QImage>
#include <cstdint>

namespace vexa::sim {

struct SpecimenView {
  double centreX = 0; // micrometres
  double centreY = 0;
  uint8_t zoomCode = 0;
};

// Width of the field at the lowest zoom, in micrometres.
constexpr double kLowestFieldWidthUm = 640.0;

// The view's field at its zoom step over the whole picture; with an enlargement above 1, the
// middle 1 / enlargement of that field, enlarged to the picture.
QImage RenderSpecimen(uint32_t seed, const SpecimenView& view, int width, int height,
                      double enlargement = 1.0);

} // namespace vexa::sim

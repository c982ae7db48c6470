#pragma once
// The zoom code the zoom keys move: the 16 steps of range 0 (0x00..0x0F), then the 16 steps of
// range 2 (0x20..0x2F). The ends hold.
#include <cstdint>

namespace vexa::sim {

uint8_t ZoomInFrom(uint8_t zoomCode);
uint8_t ZoomOutFrom(uint8_t zoomCode);
// Optical scale of a zoom code relative to the lowest step (1.0 at 0x00, rising steadily to the
// top step). Codes outside both ranges are treated as the lowest step.
double ZoomScale(uint8_t zoomCode);
// How much the live view enlarges the stored field at a zoom code: the live view shows what the
// host shows of a stored picture of the same view, its middle enlarged by the zoom correction
// (protocol/ZoomCorrection.h), so that one ruler fits both.
double LiveViewEnlargement(uint8_t zoomCode);

} // namespace vexa::sim

#pragma once
// The panel that stored pictures and live frames are shown on, and the zoom correction: a stored
// picture is drawn unscaled at the panel's top left, then enlarged by 1 / (1 - crop fraction of
// its zoom code) and centred, so the panel shows its middle.
#include <cstdint>

namespace vexa {

constexpr int kPanelWidth = 320;
constexpr int kPanelHeight = 240;

// Share of each side cut away by the zoom correction, by the low four bits of the zoom code.
constexpr float kCropFraction[16] = {0.0f,  0.32f, 0.33f, 0.34f, 0.35f, 0.36f, 0.37f, 0.39f,
                                     0.41f, 0.43f, 0.44f, 0.45f, 0.46f, 0.48f, 0.48f, 0.48f};

// The factor by which a zoom code enlarges a stored picture, 1 / (1 - crop fraction) with the
// difference in single precision as the drawing takes it: the same across and down. Only the
// code's low four bits count.
double ZoomEnlargement(uint8_t zoomCode);

// The size a panel span (width or height) is enlarged to at a zoom code, truncated to whole
// pixels as the picture is drawn; only the code's low four bits count.
int ZoomCorrectedSpan(uint8_t zoomCode, int panelSpan);

} // namespace vexa

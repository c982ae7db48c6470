#pragma once
// The scale bar of an exported picture: a length of the 1-2-5 series (… 10, 20, 50, 100 …
// micrometres) near a fifth of the picture's width, drawn as a white bar with its label on a
// dark plate at the bottom left.
#include <QImage>
#include <optional>
#include <string>

#include "scale/PictureScale.h"

namespace vexa {

struct ScaleBar {
  double micrometres = 0.0;
  double pixels = 0.0; // its length in the picture's pixels
};

// The 1-2-5 length nearest (by ratio) to a fifth of pictureWidth pixels; none without a scale
// (not finite and above 0) or a picture.
std::optional<ScaleBar> ChooseScaleBar(double micrometresPerPixel, int pictureWidth);

// "500 µm", "2 µm", "0.5 mm", "1 mm": the length in unit, as many decimals as it needs, with
// decimalSeparator (UTF-8).
std::string ScaleBarLabel(double micrometres, LengthUnit unit, char decimalSeparator);

// Draws the bar and its label onto image, sized to the picture.
void DrawScaleBar(QImage& image, const ScaleBar& bar, const std::string& label);

} // namespace vexa

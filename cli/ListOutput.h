#pragma once
// The picture list as vexa-cli prints it: one line per picture, or a JSON array.
#include <ostream>
#include <vector>

#include "protocol/Calibrations.h"
#include "protocol/PictureTable.h"

namespace vexa::cli {

// "00000001.jpg  8123  7X  3.20mm": name, size in bytes, magnification ("-" when the zoom has
// none) and, where the zoom has one, the length the ruler measures.
void PrintListLines(std::ostream& out, const std::vector<PictureEntry>& entries);
// [{"name": "00000001.jpg", "number": 1, "size": 8123, "magnification": 7, "ruler_mm": 3.20,
//   "um_per_pixel_nominal": 17.2973, "um_per_pixel_calibrated": null}, ...] with null for a
// magnification, ruler or scale the zoom does not have. The scales are micrometres per pixel of
// the picture's own JPEG (the bytes the device sends and --get writes): the ruler's, and the
// user's calibration of the zoom code (CalibrationFile.h) where there is one.
void PrintListJson(std::ostream& out, const std::vector<PictureEntry>& entries,
                   const Calibrations& calibrations);

} // namespace vexa::cli

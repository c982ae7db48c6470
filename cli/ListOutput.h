#pragma once
// The picture list as vexa-cli prints it: one line per picture, or a JSON array.
//
// Two pixel grids have a scale: the picture's own JPEG (the bytes the device sends and --get
// writes), and the display grid (the 320 x 240 panel that vexa shows, measures and saves, the
// JPEG enlarged by the zoom correction). The ruler lies on the display grid; the JPEG's pixels
// are ZoomEnlargement times larger.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scale/CalibrationFile.h"
#include "protocol/PictureTable.h"

namespace vexa::cli {

// "00000001.jpg  8123  7X  3.20mm  jpeg 17.30 um/px  display 17.30 um/px  nominal": name, size
// in bytes, magnification ("-" when the zoom has none), the length the ruler measures ("-"
// when the zoom has none but has a calibration), then, where the zoom has a scale, the
// micrometres per pixel of the JPEG and of the display grid and where they come from
// ("nominal" from the ruler, "calibrated" by the user).
void PrintListLines(std::ostream& out, const std::vector<PictureEntry>& entries,
                    const Calibrations& calibrations);
// [{"name": "00000001.jpg", "number": 1, "size": 8123, "magnification": 7, "ruler_mm": 3.20,
//   "um_per_pixel_nominal": 17.2973, "um_per_pixel_calibrated": null,
//   "um_per_jpeg_pixel_nominal": 17.2973, "um_per_jpeg_pixel_calibrated": null,
//   "um_per_display_pixel_nominal": 17.2973, "um_per_display_pixel_calibrated": null}, ...]
// with null for a magnification, ruler or scale the zoom does not have. um_per_pixel_* are the
// JPEG's, as um_per_jpeg_pixel_*, kept for the scripts that read them; *_calibrated is the
// user's calibration of the zoom code (CalibrationFile.h) where there is one.
void PrintListJson(std::ostream& out, const std::vector<PictureEntry>& entries,
                   const Calibrations& calibrations);

// What the user is told of a calibration file that cannot be used in full, one line without
// the program's name ("PATH: ..."); none when it can.
std::optional<std::string> CalibrationNotice(const std::string& path, const CalibrationsRead& read);

} // namespace vexa::cli

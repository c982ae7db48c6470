/*
 * Turns the picture list into either aligned text lines or a JSON array, each entry with its
 * magnification, ruler and micrometres-per-pixel scale on two grids: the stored picture's pixels
 * and the panel's. ScaleOf is given the calibrations while NominalScaleOf is not; text lines show
 * the first, and JSON gives both per grid, with null where a value is missing. CalibrationNotice
 * separately words why a calibration file was not read, or which of its entries were refused.
 */
#include "cli/ListOutput.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "scale/PictureScale.h"
#include "scale/ZoomScale.h"

namespace vexa::cli {
namespace {

// "-" keeps the text column filled when the zoom code yields an empty magnification label.
std::string MagnificationText(uint8_t zoomCode) {
  const std::string label = MagnificationLabel(LookupMagnification(zoomCode));
  return label.empty() ? "-" : label;
}

// "3.20": the ruler's millimetres without their unit; empty when the zoom has no ruler.
std::string RulerMillimetres(uint8_t zoomCode) {
  std::string label = RulerLabel(zoomCode, '.');
  if (!label.empty()) label.resize(label.size() - 2);
  return label;
}

// The scales of one zoom code on both grids: the calibration where there is one, else the ruler's.
struct GridScales {
  PictureScale jpeg, display;
};

GridScales ScalesOf(uint8_t zoomCode, const Calibrations& calibrations) {
  return {ScaleOf(zoomCode, PixelGrid::StoredPicture(zoomCode), calibrations),
          ScaleOf(zoomCode, PixelGrid::Panel(), calibrations)};
}

GridScales NominalScalesOf(uint8_t zoomCode) {
  return {NominalScaleOf(zoomCode, PixelGrid::StoredPicture(zoomCode)),
          NominalScaleOf(zoomCode, PixelGrid::Panel())};
}

// Anything but a calibrated scale becomes an empty one, so the JSON "calibrated" field prints null
// when only the nominal scale exists.
PictureScale OnlyCalibrated(const PictureScale& scale) {
  return scale.source == ScaleSource::Calibrated ? scale : PictureScale{};
}

// Micrometres per pixel to the significant digits given, with a '.'; empty for no scale.
std::string Digits(const PictureScale& scale, int significant) {
  // An infinite or NaN scale gives empty text rather than "inf" or "nan", which JSON could not
  // read.
  if (!scale.Known() || !std::isfinite(scale.micrometresPerPixel)) return {};
  std::array<char, 32> digits{};
  // std::to_chars ignores the locale, so the decimal sign is always '.'; with general format and 4
  // digits, 17.3456 becomes "17.35".
  const auto written =
      std::to_chars(digits.data(), digits.data() + digits.size(), scale.micrometresPerPixel,
                    std::chars_format::general, significant);
  return std::string(digits.data(), written.ptr);
}

// Seven significant digits, or null.
std::string JsonNumber(const PictureScale& scale) {
  const std::string digits = Digits(scale, 7);
  return digits.empty() ? "null" : digits;
}

std::string JsonScales(const char* grid, const PictureScale& nominal,
                       const PictureScale& calibrated) {
  // With grid "" the keys read "um_per_pixel_nominal"; with "jpeg_" they read
  // "um_per_jpeg_pixel_calibrated".
  const std::string key = std::string("\"um_per_") + grid + "pixel_";
  return ", " + key + "nominal\": " + JsonNumber(nominal) + ", " + key +
         "calibrated\": " + JsonNumber(OnlyCalibrated(calibrated));
}

std::string ScaleFields(uint8_t zoomCode, const Calibrations& calibrations) {
  const GridScales nominal = NominalScalesOf(zoomCode);
  const GridScales scales = ScalesOf(zoomCode, calibrations);
  // The unprefixed pair carries the same stored-picture values as the jpeg_ pair.
  return JsonScales("", nominal.jpeg, scales.jpeg) +
         JsonScales("jpeg_", nominal.jpeg, scales.jpeg) +
         JsonScales("display_", nominal.display, scales.display);
}

// "  jpeg 17.3 um/px  display 11.8 um/px  nominal", or empty where the zoom has no scale.
std::string ScaleColumns(uint8_t zoomCode, const Calibrations& calibrations) {
  const GridScales scales = ScalesOf(zoomCode, calibrations);
  // With no stored-picture scale, no columns are printed at all, even if the panel grid has one.
  if (!scales.jpeg.Known()) return {};
  return "  jpeg " + Digits(scales.jpeg, 4) + " um/px  display " + Digits(scales.display, 4) +
         " um/px  " + (scales.jpeg.source == ScaleSource::Calibrated ? "calibrated" : "nominal");
}

} // namespace

void PrintListLines(std::ostream& out, const std::vector<PictureEntry>& entries,
                    const Calibrations& calibrations) {
  for (const PictureEntry& entry : entries) {
    const uint8_t zoom = ZoomCodeOf(entry.pictureId);
    const std::string scales = ScaleColumns(zoom, calibrations);
    std::string ruler = RulerLabel(zoom, '.');
    // "-" holds the ruler column's place whenever scale columns follow it.
    if (ruler.empty() && !scales.empty()) ruler = "-";
    // snprintf cuts the line at 95 characters; the size is padded to 8 places and the
    // magnification to 4.
    char line[96];
    std::snprintf(line, sizeof line, "%s  %8u  %4s", PictureName(entry.pictureId).c_str(),
                  entry.size, MagnificationText(zoom).c_str());
    out << line << (ruler.empty() ? "" : "  " + ruler) << scales << '\n';
  }
}

void PrintListJson(std::ostream& out, const std::vector<PictureEntry>& entries,
                   const Calibrations& calibrations) {
  out << '[';
  for (size_t i = 0; i < entries.size(); ++i) {
    const PictureEntry& entry = entries[i];
    const uint8_t zoom = ZoomCodeOf(entry.pictureId);
    const uint8_t magnification = LookupMagnification(zoom);
    const std::string ruler = RulerMillimetres(zoom);
    // Every entry but the first is preceded by ",\n ", so the JSON has no trailing comma.
    out << (i ? ",\n " : "") << "{\"name\": \"" << PictureName(entry.pictureId)
        << "\", \"number\": " << PictureNumberOf(entry.pictureId) << ", \"size\": " << entry.size
        << ", \"magnification\": "
        << (magnification ? std::to_string(magnification) : std::string("null"))
        << ", \"ruler_mm\": " << (ruler.empty() ? std::string("null") : ruler)
        << ScaleFields(zoom, calibrations) << '}';
  }
  out << "]\n";
}

std::optional<std::string> CalibrationNotice(const std::string& path,
                                             const CalibrationsRead& read) {
  // The division rounds down: a limit of 65536 bytes is shown as "64 KB".
  if (read.tooLarge)
    return path + ": larger than " + std::to_string(kLargestCalibrationFile / 1024) +
           " KB, which no calibration file is: not read";
  if (read.refused.empty()) return std::nullopt;
  std::string entries;
  for (const std::string& entry : read.refused) entries += (entries.empty() ? "" : ", ") + entry;
  // Both bounds are wrapped in PictureScale values only so that Digits formats them; the upper one
  // keeps 6 significant digits.
  return path + ": not used, no scale from " +
         Digits({ScaleSource::Nominal, kSmallestCalibration}, 4) + " to " +
         Digits({ScaleSource::Nominal, kLargestCalibration}, 6) + " um per pixel: " + entries;
}

} // namespace vexa::cli

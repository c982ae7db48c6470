#include "cli/ListOutput.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "protocol/PictureScale.h"
#include "protocol/ZoomScale.h"

namespace vexa::cli {
namespace {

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

// Micrometres per pixel to seven significant digits with a '.', or null.
std::string ScaleNumber(const PictureScale& scale) {
  if (!scale.Known()) return "null";
  std::array<char, 32> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                     scale.micrometresPerPixel, std::chars_format::general, 7);
  return std::string(digits.data(), written.ptr);
}

std::string ScaleFields(uint8_t zoomCode, const Calibrations& calibrations) {
  const PixelGrid deviceJpeg = PixelGrid::StoredPicture(zoomCode);
  const PictureScale calibrated = ScaleOf(zoomCode, deviceJpeg, calibrations);
  return ", \"um_per_pixel_nominal\": " + ScaleNumber(NominalScaleOf(zoomCode, deviceJpeg)) +
         ", \"um_per_pixel_calibrated\": " +
         ScaleNumber(calibrated.source == ScaleSource::Calibrated ? calibrated : PictureScale{});
}

} // namespace

void PrintListLines(std::ostream& out, const std::vector<PictureEntry>& entries) {
  for (const PictureEntry& entry : entries) {
    const uint8_t zoom = ZoomCodeOf(entry.pictureId);
    const std::string ruler = RulerLabel(zoom, '.');
    char line[96];
    std::snprintf(line, sizeof line, "%s  %8u  %4s", PictureName(entry.pictureId).c_str(),
                  entry.size, MagnificationText(zoom).c_str());
    out << line << (ruler.empty() ? "" : "  " + ruler) << '\n';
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
    out << (i ? ",\n " : "") << "{\"name\": \"" << PictureName(entry.pictureId)
        << "\", \"number\": " << PictureNumberOf(entry.pictureId) << ", \"size\": " << entry.size
        << ", \"magnification\": "
        << (magnification ? std::to_string(magnification) : std::string("null"))
        << ", \"ruler_mm\": " << (ruler.empty() ? std::string("null") : ruler)
        << ScaleFields(zoom, calibrations) << '}';
  }
  out << "]\n";
}

} // namespace vexa::cli

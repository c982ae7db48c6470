#include "cli/ListOutput.h"

#include <cstdio>
#include <string>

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

void PrintListJson(std::ostream& out, const std::vector<PictureEntry>& entries) {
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
        << ", \"ruler_mm\": " << (ruler.empty() ? std::string("null") : ruler) << '}';
  }
  out << "]\n";
}

} // namespace vexa::cli

#include "pictures/PictureRows.h"

#include <string>

#include "pictures/Overlays.h"

namespace vexa {
namespace {

constexpr size_t kRowDigits = 8;
constexpr const char* kNoMagnification = "-";

// Decimal digits of value, padded with leading zeros to at least width digits.
std::string ZeroPadded(uint32_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string ZoomText(uint32_t pictureId) {
  const uint8_t magnification = LookupMagnification(ZoomCodeOf(pictureId));
  return magnification == 0 ? kNoMagnification : std::to_string(magnification);
}

} // namespace

PictureRow RowTexts(const PictureEntry& entry) {
  return {PictureName(entry.pictureId), ZeroPadded(entry.size, kRowDigits),
          ZoomText(entry.pictureId)};
}

} // namespace vexa

#pragma once
// How the picture list shows an entry of the PictureTable.
#include <string>

#include "protocol/PictureTable.h"

namespace vexa {

// The three texts of a picture list row: Name, Size, Zoom.
struct PictureRow {
  std::string name, size, zoom;
  bool operator==(const PictureRow&) const = default;
};

// The texts of an entry's list row: Name "00000123.jpg" (PictureNumber, eight digits with
// leading zeros), Size eight digits with leading zeros (all digits when it has more), Zoom the
// magnification of the ZoomCode in decimal, or "-" for a code without magnification.
PictureRow RowTexts(const PictureEntry& entry);

} // namespace vexa

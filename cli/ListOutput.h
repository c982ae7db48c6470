#pragma once
// The picture list as vexa-cli prints it: one line per picture, or a JSON array.
#include <ostream>
#include <vector>

#include "protocol/PictureTable.h"

namespace vexa::cli {

// "00000001.jpg  8123  7X  3.20mm": name, size in bytes, magnification ("-" when the zoom has
// none) and, where the zoom has one, the length the ruler measures.
void PrintListLines(std::ostream& out, const std::vector<PictureEntry>& entries);
// [{"name": "00000001.jpg", "number": 1, "size": 8123, "magnification": 7, "ruler_mm": 3.20},
// ...] with null for a magnification or ruler the zoom does not have.
void PrintListJson(std::ostream& out, const std::vector<PictureEntry>& entries);

} // namespace vexa::cli

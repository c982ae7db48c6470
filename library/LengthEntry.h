#pragma once
// A length as the user types it: a number, '.' or ',' before its decimals, then optionally its
// unit, "µm" (also "um", "μm" or "мкм") or "mm" (also "мм"), with or without a space; a number
// alone is in the unit assumed.
#include <optional>
#include <string>

#include "protocol/PictureScale.h"

namespace vexa {

// The length in micrometres; none for text that is not such a length, or not above zero.
std::optional<double> MicrometresFromText(const std::string& text, LengthUnit assumed);

} // namespace vexa

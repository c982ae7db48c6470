#pragma once
// A length as the user types it: a number, '.' or ',' before its decimals, then optionally its
// unit, "µm" (also "um", "μm" or "мкм") or "mm" (also "мм"), with or without a space; a number
// alone is in the unit assumed.
//
// A separator that could as well group thousands makes the number ambiguous: more than one
// separator ("1.000,5", "1,000,000"), or one followed by exactly three digits after a whole part
// other than 0 ("1,000" is 1 or 1000; "0,250" and "1,25" are not ambiguous).
#include <optional>
#include <string>

#include "scale/PictureScale.h"

namespace vexa {

enum class LengthEntryStatus { Read, Ambiguous, Unreadable };

struct LengthEntry {
  LengthEntryStatus status = LengthEntryStatus::Unreadable;
  double micrometres = 0.0; // above zero when Read
};

LengthEntry ReadLengthEntry(const std::string& text, LengthUnit assumed);

// The length in micrometres; none for text that is not such a length, is ambiguous, or is not
// above zero.
std::optional<double> MicrometresFromText(const std::string& text, LengthUnit assumed);

} // namespace vexa

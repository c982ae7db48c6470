#pragma once
// Message texts that carry printf-like sequences, filled by our own code: the text itself is
// never used as a format.
#include <cstdint>
#include <string>

namespace vexa {

// Fills the first whole-number conversion of text (%d, %i or %u with any of the flags "-+ 0#",
// a width and an 'l', 'll', 'h' or 'hh' length) with number as an unsigned decimal, honouring
// the width, zero padding and left justification. "%%" shows as "%"; every other
// '%'-sequence, a further conversion included, stays as written.
std::string FormatWithNumber(const std::string& text, uint32_t number);

// "%%" shows as "%"; everything else stays as written.
std::string FormatWithoutArgument(const std::string& text);

} // namespace vexa

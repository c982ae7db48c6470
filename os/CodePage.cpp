/*
 * Maps language modes to Windows code pages and supplies the platform-independent UTF-8 helpers.
 * These are a strict UTF-8 check and a Latin-1 conversion, and the platform converters fall back
 * on the latter when a code page is unknown.
 */
#include "os/CodePage.h"

#include <array>

namespace vexa {

int CodePageOfLanguage(int languageMode) {
  constexpr std::array kCodePages = {1252, 950, 932, 936, 1254, 1251};
  // Any mode outside the table falls back to the first entry, 1252.
  if (languageMode < 0 || languageMode >= static_cast<int>(kCodePages.size())) return kCodePages[0];
  return kCodePages[static_cast<size_t>(languageMode)];
}

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte opens, 0 when it cannot open one.
size_t SequenceLength(unsigned char lead) {
  // Leads 0xC0, 0xC1 and 0xF5 upward are refused, since they could only open over-long forms or
  // code points past U+10FFFF. A stray continuation byte also gives 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range excludes over-long forms, surrogates and code points past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0;
  if (lead == 0xED) return second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90;
  if (lead == 0xF4) return second <= 0x8F;
  return true;
}

} // namespace

bool IsValidUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = SequenceLength(lead);
    // A sequence cut off by the end of the input fails, while empty input passes.
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return false;
    if (length > 1 && !SecondByteFits(lead, static_cast<unsigned char>(bytes[i + 1]))) return false;
    i += length;
  }
  return true;
}

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string utf8;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Bytes 0x80..0xFF become two UTF-8 bytes; 0xE9 gives 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | byte >> 6);
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

} // namespace vexa

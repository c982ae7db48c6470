#include "texts/MessageFormat.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace vexa {
namespace {

// Widths beyond this are taken as this: no message needs more, and none may cost memory.
constexpr size_t kMaxWidth = 2047;

struct NumberConversion {
  bool leftJustify = false;
  bool zeroPad = false;
  size_t width = 0;
  size_t end = 0; // index just after the conversion letter
};

bool IsFlag(char c) { return std::string_view("-+ 0#").find(c) != std::string_view::npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberLetter(char c) { return c == 'd' || c == 'i' || c == 'u'; }

// Skips a length modifier: 'l', 'll', 'h' or 'hh'.
size_t SkipLength(const std::string& text, size_t pos) {
  if (pos < text.size() && (text[pos] == 'l' || text[pos] == 'h')) {
    const char letter = text[pos++];
    if (pos < text.size() && text[pos] == letter) ++pos;
  }
  return pos;
}

// The whole-number conversion whose '%' stands at percent, if there is one.
std::optional<NumberConversion> ParseNumberConversion(const std::string& text, size_t percent) {
  NumberConversion conversion;
  size_t pos = percent + 1;
  for (; pos < text.size() && IsFlag(text[pos]); ++pos) {
    if (text[pos] == '-') conversion.leftJustify = true;
    if (text[pos] == '0') conversion.zeroPad = true;
  }
  for (; pos < text.size() && IsDigit(text[pos]); ++pos)
    conversion.width =
        std::min(kMaxWidth, conversion.width * 10 + static_cast<size_t>(text[pos] - '0'));
  pos = SkipLength(text, pos);
  if (pos >= text.size() || !IsNumberLetter(text[pos])) return std::nullopt;
  conversion.end = pos + 1;
  return conversion;
}

std::string Filled(const NumberConversion& conversion, uint32_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() >= conversion.width) return digits;
  const size_t padding = conversion.width - digits.size();
  if (conversion.leftJustify) return digits.append(padding, ' ');
  return std::string(padding, conversion.zeroPad ? '0' : ' ') + digits;
}

bool IsEscapedPercent(const std::string& text, size_t pos) {
  return pos + 1 < text.size() && text[pos + 1] == '%';
}

// Copies text, turning "%%" into "%"; fill, when given, may replace the sequence at a '%':
// it returns the replacement and the index after the sequence, or nothing to keep it.
template <typename Fill>
std::string Expand(const std::string& text, Fill fill) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != '%') {
      out += text[pos++];
    } else if (IsEscapedPercent(text, pos)) {
      out += '%';
      pos += 2;
    } else if (const auto replaced = fill(pos)) {
      out += replaced->first;
      pos = replaced->second;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

} // namespace

std::string FormatWithNumber(const std::string& text, uint32_t number) {
  bool filled = false;
  return Expand(text, [&](size_t percent) -> std::optional<std::pair<std::string, size_t>> {
    if (filled) return std::nullopt;
    const auto conversion = ParseNumberConversion(text, percent);
    if (!conversion) return std::nullopt;
    filled = true;
    return std::make_pair(Filled(*conversion, number), conversion->end);
  });
}

std::string FormatWithoutArgument(const std::string& text) {
  return Expand(
      text, [](size_t) -> std::optional<std::pair<std::string, size_t>> { return std::nullopt; });
}

} // namespace vexa

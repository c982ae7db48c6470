/*
 * Reads a typed length into micrometres. It trims spaces and tabs, takes the leading run of
 * digits, '.' and ',' as the number and the trimmed rest as the unit, and maps the unit to
 * micrometres per unit. It then rejects separators that could group thousands and parses with
 * from_chars after turning ',' into '.'. MicrometresFromText reduces the status to an optional
 * value.
 */
#include "scale/LengthEntry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace vexa {
namespace {

constexpr std::string_view kSeparators = ".,";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The unit's micrometres; none for words that are no unit.
std::optional<double> MicrometresPerUnit(std::string_view unit, LengthUnit assumed) {
  // An empty unit falls back to the assumed unit: "2" with Millimetre gives 2000 µm, and "2" with
  // Micrometre gives 2 µm.
  if (unit.empty()) return assumed == LengthUnit::Millimetre ? 1000.0 : 1.0;
  if (unit == "mm" || unit == "\xD0\xBC\xD0\xBC") return 1000.0; // also Russian "мм"
  // "um", "µm" (micro sign), "μm" (Greek mu), Russian "мкм"
  if (unit == "um" || unit == "\xC2\xB5m" || unit == "\xCE\xBCm" ||
      unit == "\xD0\xBC\xD0\xBA\xD0\xBC")
    return 1.0;
  return std::nullopt;
}

// Digits with separators that could group thousands as well as start decimals.
bool Ambiguous(std::string_view number) {
  const auto separators = std::count_if(number.begin(), number.end(), [](char c) {
    return kSeparators.find(c) != std::string_view::npos;
  });
  if (separators > 1) return true;
  const size_t at = number.find_first_of(kSeparators);
  if (at == std::string_view::npos) return false;
  const std::string_view whole = number.substr(0, at);
  const bool wholeAboveZero = whole.find_first_not_of('0') != std::string_view::npos;
  // With a single separator, exactly three digits after it and a whole part that is not all zeros
  // make it ambiguous: "1,000" is true, while "0,250" (all-zero whole) and ",500" (empty whole)
  // are false.
  return wholeAboveZero && number.size() - at - 1 == 3;
}

} // namespace

LengthEntry ReadLengthEntry(const std::string& text, LengthUnit assumed) {
  const std::string_view trimmed = Trimmed(text);
  const size_t numberEnd = trimmed.find_first_not_of("0123456789.,");
  std::string number(trimmed.substr(0, numberEnd));
  // A number with no digit, such as "", "." or ",,", is Unreadable before the unit is even looked
  // at.
  if (number.empty() || number.find_first_of("0123456789") == std::string::npos) return {};
  const std::string_view unit =
      numberEnd == std::string_view::npos ? std::string_view() : Trimmed(trimmed.substr(numberEnd));
  const std::optional<double> perUnit = MicrometresPerUnit(unit, assumed);
  if (!perUnit) return {};
  // Ambiguity is judged only once the unit is accepted, so "1,000 xx" is Unreadable rather than
  // Ambiguous.
  if (Ambiguous(number)) return {LengthEntryStatus::Ambiguous};
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars must take every character; anything left over makes the entry Unreadable.
  if (error != std::errc() || end != number.data() + number.size()) return {};
  const double micrometres = value * *perUnit;
  // The negated comparison also rejects NaN, and "0mm" gives zero and is Unreadable; isfinite
  // rejects a product that overflowed to infinity.
  if (!(micrometres > 0) || !std::isfinite(micrometres)) return {};
  return {LengthEntryStatus::Read, micrometres};
}

std::optional<double> MicrometresFromText(const std::string& text, LengthUnit assumed) {
  const LengthEntry entry = ReadLengthEntry(text, assumed);
  if (entry.status != LengthEntryStatus::Read) return std::nullopt;
  return entry.micrometres;
}

} // namespace vexa

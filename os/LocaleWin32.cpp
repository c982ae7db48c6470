#include "os/Locale.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace vexa {

namespace {

constexpr char kFallbackId[] = "0409";

std::string LocaleInfo(LCID locale, LCTYPE item) {
  char buffer[16] = {};
  if (GetLocaleInfoA(locale, item, buffer, sizeof buffer) <= 0) return {};
  return buffer;
}

bool IsLanguageId(const std::string& id) {
  return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c));
         });
}

} // namespace

// The system gives four hexadecimal digits ("0409", "041F" or "041f" as its version has it);
// they are returned in lower case, as the POSIX mapping gives them.
std::string SystemLanguageId() {
  std::string id = LocaleInfo(GetSystemDefaultLCID(), LOCALE_ILANGUAGE);
  if (!IsLanguageId(id)) return kFallbackId;
  std::transform(id.begin(), id.end(), id.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return id;
}

char UserDecimalSeparator() {
  const std::string separator = LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL);
  return separator.size() == 1 ? separator[0] : '.';
}

} // namespace vexa

#include "platform/Locale.h"

#include <windows.h>

#include <string>

namespace vexa {

namespace {

std::string LocaleInfo(LCID locale, LCTYPE item) {
  char buffer[16] = {};
  if (GetLocaleInfoA(locale, item, buffer, sizeof buffer) <= 0) return {};
  return buffer;
}

} // namespace

std::string SystemLanguageId() {
  // Four hexadecimal digits as the system reports them, e.g. "0409".
  return LocaleInfo(GetSystemDefaultLCID(), LOCALE_ILANGUAGE);
}

char UserDecimalSeparator() {
  const std::string separator = LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL);
  return separator.size() == 1 ? separator[0] : '.';
}

} // namespace vexa

#include "os/Locale.h"

#include "os/Environment.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <initializer_list>

namespace vexa {

namespace {

// The first of the variables that is set and not empty: the locale that applies.
std::string FirstSetOf(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const auto value = GetEnv(name);
    if (value && !value->empty()) return *value;
  }
  return {};
}

} // namespace

std::string SystemLanguageId() {
  return LanguageIdOfLocaleName(FirstSetOf({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

char UserDecimalSeparator() {
  const std::string name = FirstSetOf({"LC_ALL", "LC_NUMERIC", "LANG"});
  locale_t numeric = newlocale(LC_NUMERIC_MASK, name.empty() ? "C" : name.c_str(), locale_t{});
  if (!numeric) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  const char separator = radix && std::strlen(radix) == 1 ? radix[0] : '.';
  freelocale(numeric);
  return separator;
}

} // namespace vexa

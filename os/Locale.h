#pragma once
// The system locale's language identifier as four lowercase hexadecimal digits ("0409").
#include <string>

namespace vexa {

// Windows: GetLocaleInfoA(LOCALE_ILANGUAGE). POSIX: LC_ALL, LC_MESSAGES, LANG, first set one.
std::string SystemLanguageId();
// The POSIX mapping of one locale name ("zh_TW.UTF-8", "ja_JP", "C"): unknown gives "0409".
std::string LanguageIdOfLocaleName(const std::string& localeName);
// The user's decimal separator ('.' or ','), from the same locale.
char UserDecimalSeparator();

} // namespace vexa

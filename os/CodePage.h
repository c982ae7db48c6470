#pragma once
// Texts in the legacy Windows code pages of the language files, and UTF-8.
#include <string>

namespace vexa {

constexpr int kUtf8CodePage = 65001;

// Code pages by language: 0 English 1252, 1 Traditional Chinese 950, 2 Japanese 932,
// 3 Simplified Chinese 936, 4 Turkish 1254, 5 Russian 1251.
int CodePageOfLanguage(int languageMode);
bool IsValidUtf8(const std::string& bytes);
// bytes in codePage as UTF-8; each byte that does not begin a character of the code page
// becomes U+FFFD.
std::string CodePageToUtf8(const std::string& bytes, int codePage);
// Each byte as the character of the same number: the reading when a code page is unknown.
std::string Latin1ToUtf8(const std::string& bytes);
// UTF-8 text in codePage; each character the code page lacks becomes '?'.
std::string Utf8ToCodePage(const std::string& utf8, int codePage);

} // namespace vexa

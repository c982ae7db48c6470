#pragma once
// Texts from INI files are kept as bytes. Shown on screen they are decoded as UTF-8 when they
// are valid UTF-8, otherwise in the legacy Windows code page of their language.
#include <QString>
#include <string>

namespace vexa {

// Code pages by language: 0 English 1252, 1 Traditional Chinese 950, 2 Japanese 932,
// 3 Simplified Chinese 936, 4 Turkish 1254, 5 Russian 1251.
int CodePageOfLanguage(int languageMode);
bool IsValidUtf8(const std::string& bytes);
// bytes in code page codePage (or UTF-8) as display text.
QString DecodeText(const std::string& bytes, int codePage);
// display text back into a code page (for writing files in tests and the asset generator).
std::string EncodeText(const QString& text, int codePage);
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

} // namespace vexa

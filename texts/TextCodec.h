#pragma once
// Texts from INI files are kept as bytes. Shown on screen they are decoded as UTF-8 when they
// are valid UTF-8, otherwise in the legacy Windows code page of their language.
#include <QString>
#include <string>

#include "os/CodePage.h"

namespace vexa {

// bytes in code page codePage (or UTF-8) as display text.
QString DecodeText(const std::string& bytes, int codePage);
// display text back into a code page (for writing files in tests and the asset generator).
std::string EncodeText(const QString& text, int codePage);
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

} // namespace vexa

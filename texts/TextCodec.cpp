/*
 * Converts between stored text bytes and on-screen QStrings, trying UTF-8 first when decoding and
 * otherwise using the given code page.
 */
#include "texts/TextCodec.h"

namespace vexa {

QString DecodeText(const std::string& bytes, int codePage) {
  // Bytes that are valid UTF-8 decode as UTF-8 even when codePage names a legacy page.
  if (codePage == kUtf8CodePage || IsValidUtf8(bytes)) return QString::fromUtf8(bytes);
  return QString::fromStdString(CodePageToUtf8(bytes, codePage));
}

std::string EncodeText(const QString& text, int codePage) {
  const std::string utf8 = text.toStdString();
  // UTF-8 output needs no conversion.
  if (codePage == kUtf8CodePage) return utf8;
  return Utf8ToCodePage(utf8, codePage);
}

} // namespace vexa

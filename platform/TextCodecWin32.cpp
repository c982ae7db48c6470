/*
 * Converts between byte texts and Qt strings through the Windows code-page API, preferring UTF-8
 * whenever the bytes already are UTF-8. Each conversion calls the API twice: first to measure the
 * result, then to fill a buffer of that size.
 */
#include "platform/TextCodec.h"

#include <windows.h>

#include <string>

namespace vexa {

QString DecodeText(const std::string& bytes, int codePage) {
  if (codePage == CP_UTF8 || IsValidUtf8(bytes) || bytes.empty()) return QString::fromUtf8(bytes);
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), size, nullptr, 0);
  // When Windows rejects the code page, each byte becomes one Latin-1 character.
  if (length <= 0) return QString::fromLatin1(bytes);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), size, wide.data(), length);
  return QString::fromStdWString(wide);
}

std::string EncodeText(const QString& text, int codePage) {
  if (codePage == CP_UTF8 || text.isEmpty()) return text.toStdString();
  const std::wstring wide = text.toStdWString();
  const int size = static_cast<int>(wide.size());
  // Characters the code page cannot hold are written as '?'.
  const int length = WideCharToMultiByte(static_cast<UINT>(codePage), 0, wide.data(), size, nullptr,
                                         0, "?", nullptr);
  if (length <= 0) return text.toStdString();
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(static_cast<UINT>(codePage), 0, wide.data(), size, bytes.data(), length, "?",
                      nullptr);
  return bytes;
}

} // namespace vexa

/*
 * Names the calling thread for debuggers and tools by converting the UTF-8 name to UTF-16 and
 * setting it as the thread description.
 */
#include "platform/ThreadName.h"

#include <windows.h>

#include <string>

namespace vexa {

void NameCurrentThread(const std::string& name) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), length);
  SetThreadDescription(GetCurrentThread(), wide.c_str());
}

} // namespace vexa

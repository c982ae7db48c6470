#include "os/ThreadName.h"

#include <windows.h>

#include <string>

namespace vexa {

namespace {

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// SetThreadDescription exists from Windows 10 1607 on and is missing from older import
// libraries, so it is looked up at run time; elsewhere threads stay unnamed.
SetThreadDescriptionFunction SetThreadDescriptionOfSystem() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return nullptr;
  // Through void(*)(): a function pointer cast the compiler accepts as deliberate.
  const auto found = reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadDescription"));
  return reinterpret_cast<SetThreadDescriptionFunction>(found);
}

std::wstring Utf16Of(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

} // namespace

void NameCurrentThread(const std::string& name) {
  static const SetThreadDescriptionFunction setDescription = SetThreadDescriptionOfSystem();
  if (setDescription) setDescription(GetCurrentThread(), Utf16Of(name).c_str());
}

} // namespace vexa

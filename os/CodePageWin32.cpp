#include "os/CodePage.h"

#include <windows.h>

#include <string>

namespace vexa {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

std::wstring Utf16Of(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8Of(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// Windows maps the unassigned bytes of the 125x code pages to the C1 controls U+0080..U+009F,
// which no text of ours holds; they count as undecodable, as they do for iconv.
bool IsC1Control(wchar_t c) { return c >= 0x80 && c <= 0x9F; }

// The character that the byte at `at` begins: one wide character and the bytes it took, or
// nothing when the bytes there do not form one.
bool DecodeOne(const std::string& bytes, size_t at, UINT codePage, wchar_t& character,
               size_t& taken) {
  const auto lead = static_cast<BYTE>(bytes[at]);
  taken = IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
  if (at + taken > bytes.size()) return false;
  wchar_t decoded[2] = {};
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + at,
                                         static_cast<int>(taken), decoded, 2);
  if (length != 1 || IsC1Control(decoded[0])) return false;
  character = decoded[0];
  return true;
}

} // namespace

// Character by character: MultiByteToWideChar alone turns an incomplete or invalid sequence into
// '?' or a best-fit character, not U+FFFD.
std::string CodePageToUtf8(const std::string& bytes, int codePage) {
  const auto page = static_cast<UINT>(codePage);
  if (!IsValidCodePage(page)) return Latin1ToUtf8(bytes);
  std::wstring wide;
  size_t at = 0;
  while (at < bytes.size()) {
    wchar_t character = 0;
    size_t taken = 1;
    if (DecodeOne(bytes, at, page, character, taken)) {
      wide += character;
      at += taken;
    } else {
      wide += kReplacement;
      at += 1;
    }
  }
  return Utf8Of(wide);
}

// WC_NO_BEST_FIT_CHARS: a character the code page lacks becomes '?', never a look-alike.
std::string Utf8ToCodePage(const std::string& utf8, int codePage) {
  const auto page = static_cast<UINT>(codePage);
  const std::wstring wide = Utf16Of(utf8);
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, "?", nullptr);
  if (length <= 0) return utf8;
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length, "?",
                      nullptr);
  return bytes;
}

} // namespace vexa

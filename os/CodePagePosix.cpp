/*
 * Implements the code-page conversions with iconv. Converter owns one iconv descriptor and
 * converts a whole string through a fixed buffer. It replaces each unconvertible character and
 * moves past it. The two public functions open it with names such as "CP1252" and fall back when
 * iconv does not know the name.
 */
#include "os/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace vexa {

namespace {

// One conversion with iconv; undecodable input is replaced and skipped.
class Converter {
public:
  // iconv_open yields (iconv_t)-1 on failure. Usable checks for that, and the destructor closes
  // only a real descriptor.
  Converter(const std::string& to, const std::string& from)
      : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (Usable()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // skip(input) is how many bytes an unconvertible character takes.
  template <typename Skip>
  std::string Convert(const std::string& input, const std::string& replacement, Skip skip) {
    std::string output;
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      // iconv advances in, inLeft, out and outLeft. Whatever it produced is appended before the
      // failure is examined.
      const size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
      output.append(buffer, static_cast<size_t>(out - buffer));
      // E2BIG only means the buffer filled, so the loop goes on with an empty buffer. Any other
      // failure, such as an invalid sequence or one cut off at the end, inserts the replacement
      // and skips the offending bytes.
      if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
      output += replacement;
      const size_t skipped = std::min(inLeft, skip(in, inLeft));
      in += skipped;
      inLeft -= skipped;
      // Resets the conversion state so the next call starts fresh after the skipped bytes.
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    iconv(handle_, nullptr, nullptr, &out, &outLeft); // closing shift sequence, if any
    output.append(buffer, static_cast<size_t>(out - buffer));
    return output;
  }

private:
  iconv_t handle_;
};

std::string CodePageName(int codePage) { return "CP" + std::to_string(codePage); }

size_t OneByte(const char*, size_t) { return 1; }

// The length of the UTF-8 character at in (at least 1).
size_t OneUtf8Character(const char* in, size_t left) {
  // Counts the lead byte plus the continuation bytes after it. For C3 A9 this gives 2, so a single
  // '?' replaces the whole character.
  size_t length = 1;
  while (length < left && (static_cast<unsigned char>(in[length]) & 0xC0) == 0x80) ++length;
  return length;
}

} // namespace

std::string CodePageToUtf8(const std::string& bytes, int codePage) {
  Converter converter("UTF-8", CodePageName(codePage));
  // An unknown code page is read as Latin-1, so every byte still yields a character.
  if (!converter.Usable()) return Latin1ToUtf8(bytes);
  return converter.Convert(bytes, "\xEF\xBF\xBD", OneByte);
}

std::string Utf8ToCodePage(const std::string& utf8, int codePage) {
  Converter converter(CodePageName(codePage), "UTF-8");
  // An unknown code page returns the UTF-8 text unchanged.
  if (!converter.Usable()) return utf8;
  return converter.Convert(utf8, "?", OneUtf8Character);
}

} // namespace vexa

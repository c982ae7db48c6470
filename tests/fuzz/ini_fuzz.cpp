// The INI rules on arbitrary text: reading and rewriting one key never crash, and a rewritten
// key reads back as written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "os/IniFile.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  (void)IniFile::Lookup(content, "Image_Envirnment", "Company_Title");
  (void)IniFile::Lookup(content, "english", "eng_message13");
  const std::string rewritten = IniFile::Replace(content, "Image_Envirnment", "LanguageMode", "5");
  if (IniFile::Lookup(rewritten, "Image_Envirnment", "LanguageMode") != "5") std::abort();
  return 0;
}

// Message texts 10 and 13 from arbitrary INI values: filled by our own code, never longer than
// the text plus the number and its width.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "texts/MessageFormat.h"

using namespace vexa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t number = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
  const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string thirteen = FormatWithNumber(text, number);
  const std::string ten = FormatWithoutArgument(text);
  if (ten.size() > text.size() || thirteen.size() > text.size() + 2048 + 10) std::abort();
  return 0;
}

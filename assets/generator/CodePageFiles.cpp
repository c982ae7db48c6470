/*
 * Turns the UTF-8 sources of the delivered INI files into their code pages. Each file's source is
 * read whole, given CRLF line ends, converted with iconv, and written over the target.
 */
#include "assets/generator/CodePageFiles.h"

#include <iconv.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace vexa::assets {
namespace {

std::string WithCrLf(const std::string& text) {
  std::string out;
  // Room for one extra CR per sixteen bytes; the string grows if more are needed.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

bool ReadWhole(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *out = all.str();
  return true;
}

bool Iconv(iconv_t cd, const std::string& in, std::string* out) {
  // The output buffer allows four bytes per input byte plus 16, e.g. 56 bytes for 10. The
  // conversion is a single call, so text it cannot finish in that room fails.
  std::string result(in.size() * 4 + 16, '\0');
  char* source = const_cast<char*>(in.data());
  size_t sourceLeft = in.size();
  char* target = result.data();
  size_t targetLeft = result.size();
  if (iconv(cd, &source, &sourceLeft, &target, &targetLeft) == static_cast<size_t>(-1))
    return false;
  // Keeps only the bytes iconv wrote.
  result.resize(result.size() - targetLeft);
  *out = std::move(result);
  return true;
}

} // namespace

const std::vector<CodePageFile>& DeliveredTextFiles() {
  static const std::vector<CodePageFile> files = {
      {"System.ini", "CP1252"},     {"CompanyInfo.ini", "CP1252"}, {"System_TC.ini", "CP950"},
      {"System_JPN.ini", "CP932"},  {"System_SC.ini", "CP936"},    {"System_TR.ini", "CP1254"},
      {"System_RUS.ini", "CP1251"},
  };
  return files;
}

bool ConvertFromUtf8(const std::string& utf8, const std::string& codePage, std::string* out,
                     std::string* error) {
  // Target first, source second. iconv_open returns -1 cast to iconv_t when no such converter
  // exists.
  iconv_t cd = iconv_open(codePage.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *error = "no converter for " + codePage;
    return false;
  }
  const bool converted = Iconv(cd, WithCrLf(utf8), out);
  // Closed before the result is judged, on both outcomes.
  iconv_close(cd);
  if (!converted) *error = "text does not fit code page " + codePage;
  return converted;
}

bool WriteCodePageFile(const CodePageFile& file, const std::string& sourceFolder,
                       const std::string& targetFolder, std::string* error) {
  std::string utf8;
  if (!ReadWhole(sourceFolder + "/" + file.name + ".utf8", &utf8)) {
    *error = "cannot read the source of " + file.name;
    return false;
  }
  std::string bytes;
  // ConvertFromUtf8 has already filled error on failure.
  if (!ConvertFromUtf8(utf8, file.codePage, &bytes, error)) return false;
  std::ofstream target(targetFolder + "/" + file.name, std::ios::binary | std::ios::trunc);
  target << bytes;
  if (!target.flush()) {
    *error = "cannot write " + file.name;
    return false;
  }
  return true;
}

} // namespace vexa::assets

#pragma once
// The INI files beside the program, kept as UTF-8 sources with LF line ends and delivered in
// the legacy code page of their language with CRLF line ends.
#include <string>
#include <vector>

namespace vexa::assets {

struct CodePageFile {
  std::string name;     // delivered file, e.g. "System_JPN.ini"; its source is name + ".utf8"
  std::string codePage; // iconv name of the target code page
};

const std::vector<CodePageFile>& DeliveredTextFiles();

// The source text with CRLF line ends in the code page; false with a reason when a character
// has no place in it.
bool ConvertFromUtf8(const std::string& utf8, const std::string& codePage, std::string* out,
                     std::string* error);
// sourceFolder/<name>.utf8 converted into targetFolder/<name>.
bool WriteCodePageFile(const CodePageFile& file, const std::string& sourceFolder,
                       const std::string& targetFolder, std::string* error);

} // namespace vexa::assets

#pragma once
// INI profile files with the Windows private-profile rules: section and key names match
// without regard to case; the value is the text after the first '=', trimmed, one pair of
// enclosing quotes removed, at most 2047 characters. Values are the bytes of the file.
// Writing one key rewrites that one line (adding section or key when absent), keeps every
// other byte, and replaces the file atomically (temporary file, then rename).
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class IniFile {
public:
  static constexpr size_t kMaxValue = 2047;

  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // Absent file, section or key: the default.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue = "") const;
  // false, with the platform's text "Unable to write to <file>" in *error, on failure.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   std::string* error = nullptr) const;

  // The same rules on text already in memory; used by the two above and by tests.
  static std::string Lookup(const std::string& content, const std::string& section,
                            const std::string& key, const std::string& defaultValue = "");
  static std::string Replace(const std::string& content, const std::string& section,
                             const std::string& key, const std::string& value);
  // Every key of every occurrence of section, in the order of the text (so the first of a key
  // is the one Lookup gives), with its value by Lookup's rules; one pass over the text.
  static std::vector<std::pair<std::string, std::string>> Entries(const std::string& content,
                                                                  const std::string& section);

private:
  std::string path_;
};

} // namespace vexa

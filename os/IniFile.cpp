/*
 * Implements INI lookup and editing on raw file text. SplitLines records each line's text and
 * ending as offsets into the content. Locate walks those lines to find a key, and the insertion
 * point for a new one, in the first matching section. Lookup and Entries only read, while Replace
 * splices a new value, line or section into a copy of the content, leaving every other byte as it
 * was. ReadString and WriteString wrap these around ReadFileBytes and ReplaceFileBytes.
 */
#include "os/IniFile.h"

#include "os/FileBytes.h"
#include "os/FileSystemPath.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace vexa {

namespace {

// One line of the file: [begin, end) is its text, [end, next) its line ending.
struct Line {
  // These are offsets into the content. For "a\r\nb" the lines are {0,1,3} and {3,4,4}, and a
  // final line with no ending has next equal to the content's size.
  size_t begin, end, next;
};

// Empty content gives no lines at all.
std::vector<Line> SplitLines(const std::string& content) {
  std::vector<Line> lines;
  size_t begin = 0;
  while (begin < content.size()) {
    const size_t newline = content.find('\n', begin);
    const size_t next = newline == std::string::npos ? content.size() : newline + 1;
    size_t end = newline == std::string::npos ? content.size() : newline;
    // A carriage return before the line feed belongs to the ending, not to the text.
    if (end > begin && content[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

// Only spaces and tabs count as blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only ASCII letters are folded, so bytes of 0x80 and above must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// "[name]" (blanks around allowed): the trimmed name.
std::optional<std::string_view> SectionName(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  text.remove_prefix(1);
  // The name runs to the first ']', or to the end when there is none, and anything after it is
  // ignored. For example, "[ Main ] x" gives "Main".
  return Trim(text.substr(0, text.find(']')));
}

struct KeyLine {
  std::string_view key; // trimmed
  // The offset is taken in the untrimmed line, so Replace can splice right after the '='.
  size_t equalsOffset;  // of the first '=' within the line
};

// "key = value": comments (';') and lines without '=' are not keys.
std::optional<KeyLine> KeyOf(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  // A line such as "=x" is a key with an empty name.
  return KeyLine{Trim(text.substr(0, equals)), equals};
}

struct Location {
  std::optional<size_t> keyLine;         // the line holding the key
  // This starts at the section's header line, so a section with no lines yet still has a place to
  // insert after.
  std::optional<size_t> sectionLastLine; // last non-blank line of the first such section
};

// Where the key of the section is; the first occurrence wins.
Location Locate(const std::string& content, const std::vector<Line>& lines,
                std::string_view section, std::string_view key) {
  // Lines before the first header are never in a section, so keys there are never found.
  Location where;
  bool inSection = false;
  bool inFirstSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text(content.data() + lines[i].begin, lines[i].end - lines[i].begin);
    if (auto name = SectionName(text)) {
      inSection = EqualNoCase(*name, section);
      // Only the first occurrence of the section moves sectionLastLine. Later occurrences are
      // still searched for the key.
      inFirstSection = inSection && !where.sectionLastLine;
      if (inFirstSection) where.sectionLastLine = i;
      continue;
    }
    if (!inSection) continue;
    if (inFirstSection && !Trim(text).empty()) where.sectionLastLine = i;
    auto keyLine = KeyOf(text);
    if (keyLine && EqualNoCase(keyLine->key, key)) {
      where.keyLine = i;
      return where;
    }
  }
  return where;
}

std::string_view WithoutEnclosingQuotes(std::string_view value) {
  // Only one matching pair is removed. A lone '"' stays, and "\"\"" gives an empty value.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

// The value of a key line: after its first '=', trimmed, without enclosing quotes, cut short.
std::string ValueOf(std::string_view text, const KeyLine& keyLine) {
  const std::string_view value =
      WithoutEnclosingQuotes(Trim(text.substr(keyLine.equalsOffset + 1)));
  // A longer value is cut to the first kMaxValue (2047) characters.
  return std::string(value.substr(0, IniFile::kMaxValue));
}

// The line ending the file already uses; the platform's own for a file without one.
std::string LineEndingOf(const std::string& content) {
  const size_t newline = content.find('\n');
  if (newline == std::string::npos) {
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
  }
  // The first line end alone decides the ending used for every inserted line.
  return newline > 0 && content[newline - 1] == '\r' ? "\r\n" : "\n";
}

// A name or value written to the file stays on its one line.
std::string SingleLine(const std::string& text) {
  // Everything from the first CR or LF on is dropped, so "a\nb" is written as "a".
  return text.substr(0, text.find_first_of("\r\n"));
}

std::string InsertAfterLine(const std::string& content, const Line& line, const std::string& text,
                            const std::string& eol) {
  // Only a line feed ends a line: a lone carriage return at the end of the file does not.
  const bool lineHasEnding = line.next > line.begin && content[line.next - 1] == '\n';
  // A last line with no ending gets the ending before the new text, so the new key starts on its
  // own line.
  const std::string inserted = lineHasEnding ? text + eol : eol + text;
  return content.substr(0, line.next) + inserted + content.substr(line.next);
}

std::string AppendSection(const std::string& content, const std::string& section,
                          const std::string& keyValue, const std::string& eol) {
  std::string result = content;
  // Content not ending in a line feed gets an ending first, so the header starts on a fresh line.
  if (!result.empty() && result.back() != '\n') result += eol;
  return result + "[" + section + "]" + eol + keyValue + eol;
}

} // namespace

std::string IniFile::Lookup(const std::string& content, const std::string& section,
                            const std::string& key, const std::string& defaultValue) {
  const std::vector<Line> lines = SplitLines(content);
  const Location where = Locate(content, lines, section, key);
  if (!where.keyLine) return defaultValue;
  const Line& line = lines[*where.keyLine];
  const std::string_view text(content.data() + line.begin, line.end - line.begin);
  // KeyOf succeeds here, because Locate matched this line through it.
  return ValueOf(text, *KeyOf(text));
}

// Unlike Locate, this reads every occurrence of the section and keeps duplicate keys.
std::vector<std::pair<std::string, std::string>> IniFile::Entries(const std::string& content,
                                                                  const std::string& section) {
  std::vector<std::pair<std::string, std::string>> entries;
  bool inSection = false;
  for (const Line& line : SplitLines(content)) {
    const std::string_view text(content.data() + line.begin, line.end - line.begin);
    if (auto name = SectionName(text)) {
      inSection = EqualNoCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    if (auto keyLine = KeyOf(text))
      entries.emplace_back(std::string(keyLine->key), ValueOf(text, *keyLine));
  }
  return entries;
}

std::string IniFile::Replace(const std::string& content, const std::string& section,
                             const std::string& key, const std::string& value) {
  const std::vector<Line> lines = SplitLines(content);
  const Location where = Locate(content, lines, section, key);
  const std::string newValue = SingleLine(value);
  const std::string eol = LineEndingOf(content);
  if (where.keyLine) {
    const Line& line = lines[*where.keyLine];
    const std::string_view text(content.data() + line.begin, line.end - line.begin);
    const size_t valueBegin = line.begin + KeyOf(text)->equalsOffset + 1;
    // Only the text after '=' is replaced, keeping the key, the '=' and the line ending. Blanks
    // and quotes after the '=' are dropped, so "Key = \"old\"" becomes "Key =new".
    return content.substr(0, valueBegin) + newValue + content.substr(line.end);
  }
  // A new key is written as key=value with no blanks.
  const std::string keyValue = SingleLine(key) + "=" + newValue;
  if (where.sectionLastLine)
    return InsertAfterLine(content, lines[*where.sectionLastLine], keyValue, eol);
  // With no such section, for example in an empty file, the result is "[section]", an ending,
  // "key=value" and another ending.
  return AppendSection(content, SingleLine(section), keyValue, eol);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const auto content = ReadFileBytes(path_);
  if (!content) return defaultValue;
  return Lookup(*content, section, key, defaultValue);
}

bool IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value, std::string* error) const {
  std::error_code ignored;
  const auto content = ReadFileBytes(path_);
  // An existing file that cannot be read is never overwritten.
  const bool written = (content || !std::filesystem::exists(FileSystemPath(path_), ignored)) &&
                       ReplaceFileBytes(path_, Replace(content.value_or(""), section, key, value));
  if (!written && error) *error = "Unable to write to " + path_;
  return written;
}

} // namespace vexa

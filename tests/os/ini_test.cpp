/*
 * Checks IniFile's profile-style reading and writing. Lookup and Entries parse a text in memory,
 * and Replace rewrites one key in such a text. The IniFile object applies these to a file on disk
 * through ReadString and WriteString. Every Lookup case is run twice, once through Lookup and once
 * through Entries, so the two parsers must agree on the first value of each key. Every Replace
 * result is read back with Lookup. The disk tests check that a failing write leaves the file and
 * folder as they were, and that no extra file stays in the folder.
 */
#include "os/IniFile.h"

#include "tests/support/PlatformRules.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// This value is longer than the 2047 characters a value is cut to, so the truncation case has
// something to cut.
const std::string kLongValue(3000, 'x');

struct LookupCase {
  const char* what;
  std::string content;
  std::string section, key;
  std::string expected;
};

// Lets gtest print a failing case by its description instead of by its raw fields.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.what; }

class IniLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, ReadsTheValueByTheProfileRules) {
  const LookupCase& c = GetParam();
  // "<default>" appears in no case's content, so a missed key is told apart from an empty value.
  EXPECT_EQ(IniFile::Lookup(c.content, c.section, c.key, "<default>"), c.expected) << c.what;
}

// The entries of a section read in one pass give, for the first of each key, what Lookup gives.
TEST_P(IniLookup, EntriesGiveTheFirstValueOfAKeyAsLookupDoes) {
  const LookupCase& c = GetParam();
  // Entries gives keys as they are spelled in the file, so this lambda folds ASCII case itself to
  // match Lookup's case-insensitive keys. Its parameters are taken by value so they can be lowered
  // in place.
  const auto sameName = [](std::string a, std::string b) {
    for (std::string* name : {&a, &b})
      for (char& ch : *name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return a == b;
  };
  std::string first = "<default>";
  for (const auto& [key, value] : IniFile::Entries(c.content, c.section))
    if (sameName(key, c.key)) {
      first = value;
      // Stopping at the first match keeps a later duplicate key from overriding it, as the "first
      // occurrence wins" case requires.
      break;
    }
  EXPECT_EQ(first, c.expected) << c.what;
}

// Each case pairs a file text with its expected value, and "<default>" means the lookup must miss.
// The cases show these rules: one outer pair of quotes is stripped, blanks outside quotes are
// trimmed, only the first '=' splits a line, values are cut to 2047 characters, lines starting
// with ';' are comments, and keys before any section belong to none.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniLookup,
    testing::Values(
        LookupCase{"plain", "[English]\nEng_Message1=File\n", "English", "Eng_Message1", "File"},
        LookupCase{"names in capitals", "[ENGLISH]\nENG_MESSAGE1=File\n", "English", "Eng_Message1",
                   "File"},
        LookupCase{"asked in capitals", "[English]\nEng_Message1=File\n", "ENGLISH", "ENG_message1",
                   "File"},
        LookupCase{"quotes removed", "[s]\nk=\"quoted value\"\n", "s", "k", "quoted value"},
        LookupCase{"only one pair of quotes", "[s]\nk=\"\"twice\"\"\n", "s", "k", "\"twice\""},
        LookupCase{"lone quote kept", "[s]\nk=\"open\n", "s", "k", "\"open"},
        LookupCase{"blanks trimmed", "[s]\n  k \t=  \t spaced value \t \n", "s", "k",
                   "spaced value"},
        LookupCase{"blanks inside quotes kept", "[s]\nk= \" padded \" \n", "s", "k", " padded "},
        LookupCase{"first = wins", "[s]\nk=a=b=c\n", "s", "k", "a=b=c"},
        LookupCase{"CR LF lines", "[s]\r\nk=v\r\nother=w\r\n", "s", "k", "v"},
        LookupCase{"no final line ending", "[s]\nk=last", "s", "k", "last"},
        LookupCase{"empty value", "[s]\nk=\n", "s", "k", ""},
        LookupCase{"3000 characters cut to 2047", "[s]\nk=" + kLongValue + "\n", "s", "k",
                   std::string(2047, 'x')},
        LookupCase{"absent key", "[s]\nk=v\n", "s", "missing", "<default>"},
        LookupCase{"absent section", "[s]\nk=v\n", "other", "k", "<default>"},
        LookupCase{"empty file", "", "s", "k", "<default>"},
        LookupCase{"key under another section", "[Japanese]\nTC_Message1=x\n[TraditionalChinese]\n",
                   "TraditionalChinese", "TC_Message1", "<default>"},
        LookupCase{"key before any section", "k=v\n[s]\n", "s", "k", "<default>"},
        LookupCase{"comment is not a key", "[s]\n;k=commented\n", "s", "k", "<default>"},
        LookupCase{"indented comment is not a key", "[s]\n  ; k=commented\n", "s", "k",
                   "<default>"},
        LookupCase{"line without =", "[s]\nk\n", "s", "k", "<default>"},
        LookupCase{"section name with blanks", "  [ s ]  \nk=v\n", "s", "k", "v"},
        LookupCase{"first occurrence wins", "[s]\nk=one\nk=two\n", "s", "k", "one"},
        LookupCase{"value bytes kept", "[s]\nk=\xA4\xA4\xA4\xE5\n", "s", "k", "\xA4\xA4\xA4\xE5"}),
    [](const testing::TestParamInfo<LookupCase>& info) {
      // Cases are named by index, because their descriptions hold blanks, which gtest does not
      // allow in test names.
      return "case" + std::to_string(info.index);
    });

struct ReplaceCase {
  const char* what;
  std::string before;
  std::string section, key, value;
  std::string after;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.what; }

class IniReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(IniReplace, RewritesOnlyThatKeyAndKeepsEveryOtherByte) {
  const ReplaceCase& c = GetParam();
  const std::string after = IniFile::Replace(c.before, c.section, c.key, c.value);
  EXPECT_EQ(after, c.after) << c.what;
  // Replace keeps only the first line of the value. With "7\nj=9", k must read back as 7, and j
  // must stay 2.
  const std::string firstLine = c.value.substr(0, c.value.find_first_of("\r\n"));
  EXPECT_EQ(IniFile::Lookup(after, c.section, c.key), firstLine) << c.what;
}

// Replace keeps an existing key's spelling and text up to '=', and writes the new value right
// after '='. A missing key is added after the last entry of its section, ahead of blank lines. A
// missing section is added at the end. A lone carriage return does not end a line. Only a text
// with no line ending at all takes test::kNewFileLineEnding.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReplace,
    testing::Values(
        ReplaceCase{"existing key, CR LF",
                    "; top\r\n[Image_Envirnment]\r\nLanguageMode=0\r\nIcon_File=a.ico\r\n",
                    "Image_Envirnment", "LanguageMode", "5",
                    "; top\r\n[Image_Envirnment]\r\nLanguageMode=5\r\nIcon_File=a.ico\r\n"},
        ReplaceCase{"existing key in other case keeps its spelling",
                    "[IMAGE_ENVIRNMENT]\nlanguagemode = 0\n", "Image_Envirnment", "LanguageMode",
                    "3", "[IMAGE_ENVIRNMENT]\nlanguagemode =3\n"},
        ReplaceCase{"existing key without final line ending", "[s]\nk=old", "s", "k", "new",
                    "[s]\nk=new"},
        ReplaceCase{"key added at the end of its section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a",
                    "k", "v", "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
        ReplaceCase{"key added to an empty last section without line ending", "[a]", "a", "k", "v",
                    std::string("[a]") + test::kNewFileLineEnding + "k=v"},
        ReplaceCase{"section added at the end, LF", "[a]\nx=1\n", "b", "k", "v",
                    "[a]\nx=1\n[b]\nk=v\n"},
        ReplaceCase{"section added after a last line without ending", "[a]\r\nx=1", "b", "k", "v",
                    "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        ReplaceCase{"key added after a last line ending in a lone carriage return", "[s]\r\nx=1\r",
                    "s", "k", "v", "[s]\r\nx=1\r\r\nk=v"},
        ReplaceCase{"commented key stays", "[s]\n;k=old\n", "s", "k", "new",
                    "[s]\n;k=old\nk=new\n"},
        ReplaceCase{"value stays on its line", "[s]\nk=1\nj=2\n", "s", "k", "7\nj=9",
                    "[s]\nk=7\nj=2\n"}),
    [](const testing::TestParamInfo<ReplaceCase>& info) {
      return "case" + std::to_string(info.index);
    });

class IniFileOnDisk : public testing::Test {
protected:
  test::TempFolder folder;
  // This member is built from folder, so folder must be declared first: members are initialized in
  // declaration order.
  std::string path = folder / "System.ini";
  // A CR LF text with a quoted value, a blank line between sections and a backslash path, all of
  // which a write must keep byte for byte.
  const std::string original =
      "[English]\r\nEng_Message1=\"File\"\r\n\r\n[Image_Envirnment]\r\nLanguageMode=0\r\n"
      "Icon_File=\\x.ico\r\n";

  // Counts every entry in the temporary folder. After a write it must be 1, the ini file alone, so
  // no temporary file remains.
  size_t EntriesInFolder() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()));
  }
};

TEST_F(IniFileOnDisk, ReadsFromTheFileAndGivesTheDefaultWhenAbsent) {
  folder.WriteFile("System.ini", original);
  // The section and key match regardless of case, and the quotes around File are removed.
  EXPECT_EQ(IniFile(path).ReadString("english", "ENG_MESSAGE1", "d"), "File");
  EXPECT_EQ(IniFile(folder / "missing.ini").ReadString("English", "Eng_Message1", "d"), "d");
}

TEST_F(IniFileOnDisk, WriteChangesOneValueAndLeavesNoTemporaryFile) {
  folder.WriteFile("System.ini", original);
  std::string error;
  ASSERT_TRUE(IniFile(path).WriteString("Image_Envirnment", "LanguageMode", "5", &error)) << error;
  std::string expected = original;
  // 14 is the length of "LanguageMode=0", so only that value changes.
  expected.replace(expected.find("LanguageMode=0"), 14, "LanguageMode=5");
  EXPECT_EQ(folder.ReadFile("System.ini"), expected);
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(IniFileOnDisk, WriteCreatesAnAbsentFile) {
  ASSERT_TRUE(IniFile(path).WriteString("s", "k", "v"));
  EXPECT_EQ(IniFile(path).ReadString("s", "k"), "v");
}

TEST_F(IniFileOnDisk, ReadOnlyFileIsNotWrittenAndReportsIt) {
  folder.WriteFile("System.ini", original);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::string error;
  EXPECT_FALSE(IniFile(path).WriteString("Image_Envirnment", "LanguageMode", "5", &error));
  // The failure gives this exact message, and the text and folder stay untouched.
  EXPECT_EQ(error, "Unable to write to " + path);
  EXPECT_EQ(folder.ReadFile("System.ini"), original);
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(IniFileOnDisk, TargetThatIsAFolderIsNotWritten) {
  fs::create_directory(path);
  // The folder at the target path is not empty, so a write that replaced it would lose inner.
  fs::create_directory(folder / "System.ini/inner");
  std::string error;
  EXPECT_FALSE(IniFile(path).WriteString("s", "k", "v", &error));
  EXPECT_EQ(error, "Unable to write to " + path);
  EXPECT_TRUE(fs::is_directory(folder / "System.ini/inner"));
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(IniFileOnDisk, FolderThatCannotTakeTheTemporaryFileFails) {
  folder.WriteFile("plain", "not a folder");
  // The parent is a regular file, so nothing can be created at or beside the target.
  const std::string inside = folder / "plain/System.ini";
  std::string error;
  EXPECT_FALSE(IniFile(inside).WriteString("s", "k", "v", &error));
  EXPECT_EQ(error, "Unable to write to " + inside);
  EXPECT_EQ(folder.ReadFile("plain"), "not a folder");
}

TEST_F(IniFileOnDisk, WriteKeepsThePermissionsOfTheFile) {
  folder.WriteFile("System.ini", original);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto mode = fs::status(path).permissions(); // Windows keeps only read-only or not
  ASSERT_TRUE(IniFile(path).WriteString("English", "Eng_Message1", "x"));
  EXPECT_EQ(fs::status(path).permissions(), mode);
}

} // namespace
} // namespace vexa

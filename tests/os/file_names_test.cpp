// Folders and files named outside ASCII: the platform core takes every path as UTF-8 and the file
// system holds each under its own name (on Windows too, whatever the system's ANSI code page).
#include "os/Environment.h"
#include "os/FileBytes.h"
#include "os/IniFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// The names a folder lists, as the file system spells them, in UTF-8.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  const fs::path path(std::u8string(folder.begin(), folder.end()));
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return names;
}

class NamesOutsideAscii : public testing::TestWithParam<const char*> {};

TEST_P(NamesOutsideAscii, AreMadeWrittenReadFoundAndDeletedUnderTheirOwnNames) {
  test::TempFolder temp;
  const std::string name = GetParam();
  const std::string folder = temp / name;
  ASSERT_TRUE(CreateDirectoryOneLevel(folder));
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_EQ(NamesIn(temp.Path()), std::vector<std::string>{name});

  const std::string file = folder + "/" + name + ".jpg";
  std::string why;
  ASSERT_TRUE(ReplaceFileBytes(file, "picture", &why)) << why;
  EXPECT_TRUE(ReplaceFileBytes(file, "picture, again", &why)) << why;
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileReadable(file));
  EXPECT_EQ(ReadFileBytes(file), std::optional<std::string>("picture, again"));
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{name + ".jpg"});

  const IniFile ini(folder + "/System.ini");
  EXPECT_TRUE(ini.WriteString("Setting", "LanguageMode", "2"));
  EXPECT_EQ(ini.ReadString("Setting", "LanguageMode", ""), "2");

  EXPECT_TRUE(DeleteFileIfExists(file));
  EXPECT_FALSE(FileExists(file));
}

INSTANTIATE_TEST_SUITE_P(JapaneseAndRussian, NamesOutsideAscii,
                         testing::Values("顕微鏡の写真", "Снимки микроскопа"));

} // namespace
} // namespace vexa

/*
 * Checks the path helpers and environment queries. NativePath turns either separator into the
 * platform's, FolderOf splits off the folder, and AppendName joins a folder with a name that
 * starts with a backslash. Further tests cover the profile folder, telling an unset variable from
 * an empty one, and the current directory. They also cover file and folder tests, one-level folder
 * creation and file deletion. CurrentDirectoryIn moves the working folder and restores it in
 * TearDown, so later tests run where they began.
 */
#include "os/Paths.h"
#include "os/Environment.h"

#include "tests/support/PlatformRules.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// A path written with '/' in the platform's separator.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = kNativeSeparator;
  return path;
}

struct PathCase {
  const char* input;
  const char* native; // with '/' for the platform's separator
  const char* folder;
};

class PathNames : public testing::TestWithParam<PathCase> {};

TEST_P(PathNames, UseTheNativeSeparatorAndSplitOffTheFolder) {
  EXPECT_EQ(NativePath(GetParam().input), Native(GetParam().native));
  // FolderOf keeps the input's own separators and drops the last separator and what follows it. A
  // name with no separator, or one directly under the root, gives "".
  EXPECT_EQ(FolderOf(GetParam().input), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathNames,
    testing::Values(PathCase{"\\System.ini", "/System.ini", ""},
                    PathCase{"/home/u\\temp_pic\\", "/home/u/temp_pic/", "/home/u\\temp_pic"},
                    PathCase{"a\\b/c.bmp", "a/b/c.bmp", "a\\b"},
                    PathCase{"plain.bmp", "plain.bmp", ""}, PathCase{"", "", ""}));

TEST(Paths, AppendNameAddsTheNameAsItStands) {
  EXPECT_EQ(AppendName("/work/app", "\\System.ini"), Native("/work/app/System.ini"));
  EXPECT_EQ(AppendName("/home/u", "\\temp_pic\\"), Native("/home/u/temp_pic/"));
  // The trailing blank is kept, because the name is appended as it stands, not trimmed.
  EXPECT_EQ(AppendName("/work/app", "\\Windows_2K\\Setup.exe "),
            Native("/work/app/Windows_2K/Setup.exe "));
  // An empty folder gives a path that starts at the root separator.
  EXPECT_EQ(AppendName("", "\\System.ini"), Native("/System.ini"));
}

struct ProfileCase {
  const char* userProfile;
  const char* home;
  const char* expected;
};

class ProfileFolder : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileFolder, IsUserProfileElseHome) {
  test::ScopedEnv profile("USERPROFILE", GetParam().userProfile), home("HOME", GetParam().home);
  EXPECT_EQ(UserProfileFolder(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Variables, ProfileFolder,
                         testing::Values(ProfileCase{"/p/profile", "/p/home", "/p/profile"},
                                         // Windows has no home folder besides the profile
                                         ProfileCase{nullptr, "/p/home",
                                                     test::kWindows ? "" : "/p/home"},
                                         ProfileCase{nullptr, nullptr, ""}));

TEST(Environment, GetEnvTellsUnsetFromEmpty) {
  if (test::kWindows) GTEST_SKIP() << "Windows removes a variable set empty";
  test::ScopedEnv set("VEXA_TEST_VALUE", ""), unset("VEXA_TEST_UNSET", nullptr);
  EXPECT_EQ(GetEnv("VEXA_TEST_VALUE"), std::optional<std::string>(""));
  EXPECT_EQ(GetEnv("VEXA_TEST_UNSET"), std::nullopt);
}

class CurrentDirectoryIn : public testing::Test {
protected:
  void TearDown() override { fs::current_path(saved); }
  // Saved when the fixture is built, before any test changes the working folder.
  fs::path saved = fs::current_path();
  test::TempFolder folder;
};

TEST_F(CurrentDirectoryIn, AFolderHasNoTrailingSeparator) {
  fs::current_path(folder.Path());
  // Compared against the canonical form, because the working folder is reported with links
  // resolved.
  EXPECT_EQ(CurrentDirectory(), fs::canonical(folder.Path()).string());
}

// On Windows the root is the drive's: "C:".
TEST_F(CurrentDirectoryIn, TheRootGivesAnEmptyTextThatNamesAppendTo) {
  fs::current_path("/");
  // root_name is empty on POSIX, so there the root gives "" and appending "\tmp" yields "/tmp".
  const std::string drive = fs::current_path().root_name().string();
  EXPECT_EQ(CurrentDirectory(), drive);
  EXPECT_EQ(AppendName(CurrentDirectory(), "\\tmp"), drive + Native("/tmp"));
}

TEST(Environment, FileAndFolderTests) {
  test::TempFolder folder;
  folder.WriteFile("file.ini", "x");
  EXPECT_TRUE(FileExists(folder / "file.ini"));
  // A folder does not pass the file test, and a file does not pass the folder test.
  EXPECT_FALSE(FileExists(folder.Path()));
  EXPECT_FALSE(FileExists(folder / "missing"));
  EXPECT_TRUE(DirectoryExists(folder.Path()));
  EXPECT_FALSE(DirectoryExists(folder / "file.ini"));
  EXPECT_FALSE(DirectoryExists(folder / "missing"));
}

TEST(Environment, CreatesOneLevelOnly) {
  test::TempFolder folder;
  EXPECT_TRUE(CreateDirectoryOneLevel(folder / "temp_pic"));
  EXPECT_TRUE(DirectoryExists(folder / "temp_pic"));
  EXPECT_TRUE(CreateDirectoryOneLevel(folder / "temp_pic")); // already there
  // Two missing levels make the call fail, and the parent must not be created either.
  EXPECT_FALSE(CreateDirectoryOneLevel(folder / "a/b"));
  EXPECT_FALSE(DirectoryExists(folder / "a"));
  folder.WriteFile("taken", "x");
  // An existing file of that name is not a folder, so creation fails.
  EXPECT_FALSE(CreateDirectoryOneLevel(folder / "taken"));
}

TEST(Environment, DeleteFileIfExists) {
  test::TempFolder folder;
  folder.WriteFile("1.bmp", "x");
  EXPECT_TRUE(DeleteFileIfExists(folder / "1.bmp"));
  EXPECT_FALSE(fs::exists(folder / "1.bmp"));
  EXPECT_TRUE(DeleteFileIfExists(folder / "1.bmp")); // absent is fine
  fs::create_directory(folder / "dir");
  // A folder is not deleted as if it were a file, and it stays.
  EXPECT_FALSE(DeleteFileIfExists(folder / "dir"));
  EXPECT_TRUE(fs::is_directory(folder / "dir"));
}

} // namespace
} // namespace vexa

// The per-user folders of an installed program and the choice of the folder a program runs in.
#include "platform/UserFolders.h"

#include "platform/Paths.h"

#include "tests/support/PlatformRules.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// A null pointer leaves the variable unset, while "" sets it to an empty value.
struct BaseCase {
  const char* value;     // XDG_CACHE_HOME
  const char* home;      // HOME
  const char* expected;  // XdgBaseFolder("XDG_CACHE_HOME", ".cache")
};

class XdgBase : public testing::TestWithParam<BaseCase> {};

TEST_P(XdgBase, IsAnAbsoluteValueElseTheDefaultUnderHome) {
  test::ScopedEnv value("XDG_CACHE_HOME", GetParam().value), home("HOME", GetParam().home);
  EXPECT_EQ(XdgBaseFolder("XDG_CACHE_HOME", ".cache"), GetParam().expected);
}

// An absolute value is used as it is; an unset, empty or relative value falls back to HOME plus
// ".cache", and with neither variable set the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Variables, XdgBase,
    testing::Values(BaseCase{"/x/cache", "/h", "/x/cache"},
                    BaseCase{nullptr, "/h", "/h/.cache"},
                    BaseCase{"", "/h", "/h/.cache"},
                    BaseCase{"relative/cache", "/h", "/h/.cache"},  // the XDG rules ignore it
                    BaseCase{nullptr, nullptr, ""}));

struct CacheCase {
  const char* userProfile;
  const char* xdgCache;
  const char* home;
  const char* expected;
};

class CacheBase : public testing::TestWithParam<CacheCase> {};

// USERPROFILE takes precedence whenever it is set, even to an empty value; otherwise the result is
// the XDG cache folder plus "vexa". Windows skips the cases without USERPROFILE.
TEST_P(CacheBase, IsUserProfileElseTheXdgCacheFolderOfVexa) {
  if (test::kWindows && !GetParam().userProfile) GTEST_SKIP() << "the XDG folders are POSIX's";
  test::ScopedEnv profile("USERPROFILE", GetParam().userProfile),
      cache("XDG_CACHE_HOME", GetParam().xdgCache), home("HOME", GetParam().home);
  EXPECT_EQ(CacheBaseFolder(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, CacheBase,
    testing::Values(CacheCase{"/p/profile", "/x/cache", "/h", "/p/profile"},
                    CacheCase{"", "/x/cache", "/h", ""},  // set, even empty, it wins
                    CacheCase{nullptr, "/x/cache", "/h", "/x/cache/vexa"},
                    CacheCase{nullptr, nullptr, "/h", "/h/.cache/vexa"},
                    CacheCase{nullptr, nullptr, nullptr, ""}));

// HOME points at an empty temporary folder, so both ".cache" and "vexa" have to be created.
TEST(CacheBaseFolder, TheXdgFolderIsMadeWithItsParents) {
  if (test::kWindows) GTEST_SKIP() << "the XDG folders are POSIX's";
  test::TempFolder home;
  test::ScopedEnv profile("USERPROFILE", nullptr), cache("XDG_CACHE_HOME", nullptr),
      homeVariable("HOME", home.Path().c_str());
  EXPECT_TRUE(CreateCacheBaseFolder());
  EXPECT_TRUE(fs::is_directory(home / ".cache/vexa"));
  EXPECT_FALSE(fs::exists(home / ".cache/vexa/temp_pic"));  // the start-up's own step
}

// With USERPROFILE set, the call still reports success but creates neither that folder nor the XDG
// cache under HOME.
TEST(CacheBaseFolder, AUserProfileFolderIsNeverMade) {
  test::TempFolder home;
  const std::string missing = home / "no/such/profile";
  test::ScopedEnv profile("USERPROFILE", missing.c_str()), homeVariable("HOME", home.Path().c_str());
  EXPECT_TRUE(CreateCacheBaseFolder());
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(home / ".cache"));
}

// Sets HOME to a temporary folder and unsets both XDG variables, so the machine's own settings
// cannot affect PicturesFolder.
class Pictures : public testing::Test {
protected:
  void SetUp() override {
    if (test::kWindows) GTEST_SKIP() << "Windows leaves the folder to the dialog";
  }
  // Declared before homeVariable_, whose initializer reads home_.Path(); members are initialized
  // in declaration order.
  test::TempFolder home_;
  test::ScopedEnv homeVariable_{"HOME", home_.Path().c_str()};
  test::ScopedEnv config_{"XDG_CONFIG_HOME", nullptr};
  test::ScopedEnv pictures_{"XDG_PICTURES_DIR", nullptr};
};

TEST_F(Pictures, IsHomeWithoutAPicturesFolder) { EXPECT_EQ(PicturesFolder(), home_.Path()); }

TEST_F(Pictures, IsTheEnvironmentsFolderWhenItExists) {
  fs::create_directory(home_ / "Bilder");
  // The inner ScopedEnv overrides the fixture's unset value for the rest of this test.
  test::ScopedEnv pictures("XDG_PICTURES_DIR", (home_ / "Bilder").c_str());
  EXPECT_EQ(PicturesFolder(), home_ / "Bilder");
  // A variable that names a folder that does not exist is ignored, and the result falls back to
  // home.
  test::ScopedEnv missing("XDG_PICTURES_DIR", (home_ / "missing").c_str());
  EXPECT_EQ(PicturesFolder(), home_.Path());
}

TEST_F(Pictures, IsTheEntryOfUserDirsWithHomeExpanded) {
  fs::create_directories(home_ / ".config");
  fs::create_directory(home_ / "Photos");
  // XDG_CONFIG_HOME is unset, so the file is read from HOME/.config; "$HOME" in the entry must be
  // expanded, and the comment and the other entry must not be used.
  home_.WriteFile(".config/user-dirs.dirs",
                  "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
  EXPECT_EQ(PicturesFolder(), home_ / "Photos");
}

// A folder holding the named files, each with its name as content.
void Fill(const std::string& folder, std::initializer_list<const char*> names) {
  fs::create_directories(folder);
  for (const char* name : names) {
    std::ofstream(fs::path(folder) / name) << name;
  }
}

// Reads the whole file; a missing file gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The result is empty when the relative folder is missing, when it exists without the marker, or
// when the program folder is empty; otherwise it is the folder in native form.
TEST(InstalledDataFolder, IsTheRelativeFolderHoldingTheMarker) {
  test::TempFolder prefix;
  fs::create_directories(prefix / "bin");
  EXPECT_EQ(InstalledDataFolder(prefix / "bin", "../share/vexa", "System.ini"), "");
  Fill(prefix / "share/vexa", {"Logo.bmp"});
  EXPECT_EQ(InstalledDataFolder(prefix / "bin", "../share/vexa", "System.ini"), "");
  Fill(prefix / "share/vexa", {"System.ini"});
  EXPECT_EQ(InstalledDataFolder(prefix / "bin", "../share/vexa", "System.ini"), NativePath(prefix / "share/vexa"));
  EXPECT_EQ(InstalledDataFolder("", "../share/vexa", "System.ini"), "");
}

// The user's System.ini keeps its own content, the two missing files are copied, and the subfolder
// is skipped.
TEST(CopyMissingFiles, CopiesWhatIsMissingAndKeepsTheUsersOwn) {
  test::TempFolder root;
  Fill(root / "share", {"System.ini", "System_RUS.ini", "Logo.bmp"});
  fs::create_directory(root / "share/sub");  // folders are not copied
  Fill(root / "user", {});
  std::ofstream(root / "user/System.ini") << "LanguageMode=5";
  std::string problem;
  ASSERT_TRUE(CopyMissingFiles(root / "share", root / "user", &problem)) << problem;
  EXPECT_EQ(Read(root / "user/System.ini"), "LanguageMode=5");
  EXPECT_EQ(Read(root / "user/System_RUS.ini"), "System_RUS.ini");
  EXPECT_EQ(Read(root / "user/Logo.bmp"), "Logo.bmp");
  EXPECT_FALSE(fs::exists(root / "user/sub"));
}

TEST(CopyMissingFiles, MakesTheFolderWithItsParents) {
  test::TempFolder root;
  Fill(root / "share", {"System.ini"});
  // Several levels of the destination are missing; a null problem pointer is accepted.
  ASSERT_TRUE(CopyMissingFiles(root / "share", root / "home/.local/share/vexa", nullptr));
  EXPECT_TRUE(fs::is_regular_file(root / "home/.local/share/vexa/System.ini"));
}

TEST(CopyMissingFiles, SaysWhyWhenTheFolderCannotBeMade) {
  test::TempFolder root;
  Fill(root / "share", {"System.ini"});
  // A regular file named "file" blocks creating any folder beneath it.
  std::ofstream(root / "file") << "a file where a folder should be";
  std::string problem;
  EXPECT_FALSE(CopyMissingFiles(root / "share", root / "file/vexa", &problem));
  EXPECT_NE(problem.find("cannot create"), std::string::npos) << problem;
}

class StartFolderChoice : public testing::Test {
protected:
  // The current folder always holds notes.txt, so only the marker decides whether it counts. An
  // empty string stands for a missing data folder or a missing per-user folder.
  StartFolder Choose(bool currentHolds, bool installed, bool perUser) {
    Fill(root_ / "current", {"notes.txt"});
    if (currentHolds) Fill(root_ / "current", {"System.ini"});
    if (installed) Fill(root_ / "share/vexa", {"System.ini", "System_TR.ini", "Startup.bmp"});
    return ChooseStartFolder({root_ / "current", installed ? root_ / "share/vexa" : "",
                              perUser ? root_ / "home/.local/share/vexa" : ""},
                             "System.ini");
  }
  test::TempFolder root_;
};

TEST_F(StartFolderChoice, AFolderHoldingTheMarkerIsKept) {
  const StartFolder chosen = Choose(true, true, true);
  EXPECT_EQ(chosen.kind, StartFolderKind::Current);
  EXPECT_EQ(chosen.path, root_ / "current");
  // Choosing the current folder must not create the per-user folder at all.
  EXPECT_FALSE(fs::exists(root_ / "home"));
}

// Without a data folder, the current folder is kept even though it lacks the marker.
TEST_F(StartFolderChoice, AProgramThatIsNotInstalledStaysWhereItWasStarted) {
  const StartFolder chosen = Choose(false, false, true);
  EXPECT_EQ(chosen.kind, StartFolderKind::Current);
  EXPECT_EQ(chosen.path, root_ / "current");
  EXPECT_FALSE(fs::exists(root_ / "home"));
}

// The per-user folder is created and receives every file from the data folder, not only the
// marker, and no problem is reported.
TEST_F(StartFolderChoice, AnInstalledProgramRunsInThePerUserFolderFilledFromTheDataFolder) {
  const StartFolder chosen = Choose(false, true, true);
  EXPECT_EQ(chosen.kind, StartFolderKind::PerUser);
  EXPECT_EQ(chosen.path, root_ / "home/.local/share/vexa");
  for (const char* name : {"System.ini", "System_TR.ini", "Startup.bmp"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(chosen.path) / name)) << name;
  EXPECT_TRUE(chosen.problem.empty());
}

// Without a per-user folder, the program runs directly in the data folder.
TEST_F(StartFolderChoice, AProgramThatKeepsNothingRunsInTheDataFolder) {
  const StartFolder chosen = Choose(false, true, false);
  EXPECT_EQ(chosen.kind, StartFolderKind::InstalledData);
  EXPECT_EQ(chosen.path, root_ / "share/vexa");
}

TEST_F(StartFolderChoice, AnUnusablePerUserFolderFallsBackToTheDataFolderWithAReason) {
  // A file named "home" blocks creating the per-user folder beneath it, which forces the fallback.
  Fill(root_.Path(), {"home"});  // a file where the home folder should be
  const StartFolder chosen = Choose(false, true, true);
  EXPECT_EQ(chosen.kind, StartFolderKind::InstalledData);
  EXPECT_EQ(chosen.path, root_ / "share/vexa");
  EXPECT_FALSE(chosen.problem.empty());
}

} // namespace
} // namespace vexa

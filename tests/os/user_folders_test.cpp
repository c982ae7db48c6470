// The per-user folders of a program and the choice of the folder a program runs in.
#include "os/UserFolders.h"

#include "os/Paths.h"

#include "tests/support/PlatformRules.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;

struct BaseCase {
  const char* value;    // XDG_CACHE_HOME
  const char* home;     // HOME
  const char* expected; // XdgBaseFolder("XDG_CACHE_HOME", ".cache")
};

class XdgBase : public testing::TestWithParam<BaseCase> {};

TEST_P(XdgBase, IsAnAbsoluteValueElseTheDefaultUnderHome) {
  test::ScopedEnv value("XDG_CACHE_HOME", GetParam().value), home("HOME", GetParam().home);
  EXPECT_EQ(XdgBaseFolder("XDG_CACHE_HOME", ".cache"), GetParam().expected);
}

// Only an absolute value is taken. An empty or relative one falls back to HOME's .cache, and with
// HOME unset as well the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Variables, XdgBase,
    testing::Values(BaseCase{"/x/cache", "/h", "/x/cache"}, BaseCase{nullptr, "/h", "/h/.cache"},
                    BaseCase{"", "/h", "/h/.cache"},
                    BaseCase{"relative/cache", "/h", "/h/.cache"}, // the XDG rules ignore it
                    BaseCase{nullptr, nullptr, ""}));

struct CacheCase {
  const char* userProfile;
  const char* xdgCache;
  const char* home;
  const char* expected;
};

// A USERPROFILE of 256 characters, and one of 255.
const std::string kLongProfileText = "/" + std::string(255, 'p');
// These point into the strings above, which are initialised first because they are declared
// earlier in this translation unit.
const char* const kLongProfile = kLongProfileText.c_str();
const std::string kLongestProfileText = "/" + std::string(254, 'p');
const char* const kLongestProfile = kLongestProfileText.c_str();

class CacheBase : public testing::TestWithParam<CacheCase> {};

TEST_P(CacheBase, IsUserProfileElseTheXdgCacheFolderOfVexa) {
  const CacheCase& c = GetParam();
  // fromProfile marks the cases whose answer is USERPROFILE itself; on Windows only those run,
  // because the others expect XDG folders.
  const bool fromProfile = c.userProfile && c.expected == std::string(c.userProfile);
  if (test::kWindows && !fromProfile) GTEST_SKIP() << "the XDG folders are POSIX's";
  test::ScopedEnv profile("USERPROFILE", GetParam().userProfile),
      cache("XDG_CACHE_HOME", GetParam().xdgCache), home("HOME", GetParam().home);
  EXPECT_EQ(CacheBaseFolder(), GetParam().expected);
}

// Worked limits: "/" plus 255 characters is 256 long and falls through to XDG_CACHE_HOME/vexa,
// while "/" plus 254, which is 255 long, is kept. With nothing set the result is empty.
INSTANTIATE_TEST_SUITE_P(Variables, CacheBase,
                         testing::Values(CacheCase{"/p/profile", "/x/cache", "/h", "/p/profile"},
                                         // empty or too long: no profile folder, never the root
                                         CacheCase{"", "/x/cache", "/h", "/x/cache/vexa"},
                                         CacheCase{kLongProfile, "/x/cache", "/h", "/x/cache/vexa"},
                                         CacheCase{kLongestProfile, "/x/cache", "/h",
                                                   kLongestProfile},
                                         CacheCase{nullptr, "/x/cache", "/h", "/x/cache/vexa"},
                                         CacheCase{nullptr, nullptr, "/h", "/h/.cache/vexa"},
                                         CacheCase{nullptr, nullptr, nullptr, ""}));

// With only HOME set, CreateCacheBaseFolder makes .cache and .cache/vexa under it but puts nothing
// inside vexa.
TEST(CacheBaseFolder, TheXdgFolderIsMadeWithItsParents) {
  if (test::kWindows) GTEST_SKIP() << "the XDG folders are POSIX's";
  test::TempFolder home;
  test::ScopedEnv profile("USERPROFILE", nullptr), cache("XDG_CACHE_HOME", nullptr),
      homeVariable("HOME", home.Path().c_str());
  EXPECT_TRUE(CreateCacheBaseFolder());
  EXPECT_TRUE(fs::is_directory(home / ".cache/vexa"));
  EXPECT_FALSE(fs::exists(home / ".cache/vexa/temp_pic")); // the start-up's own step
}

// A USERPROFILE naming a missing folder still counts as the answer: the call succeeds and creates
// neither that folder nor HOME's .cache. This test runs on every platform.
TEST(CacheBaseFolder, AUserProfileFolderIsNeverMade) {
  test::TempFolder home;
  const std::string missing = home / "no/such/profile";
  test::ScopedEnv profile("USERPROFILE", missing.c_str()),
      homeVariable("HOME", home.Path().c_str());
  EXPECT_TRUE(CreateCacheBaseFolder());
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(home / ".cache"));
}

// Each test starts with HOME at a fresh folder and both XDG variables unset, so neither value from
// the running environment reaches PicturesFolder.
class Pictures : public testing::Test {
protected:
  void SetUp() override {
    // Skipping in SetUp skips every test of the fixture; the members have already been constructed
    // by then.
    if (test::kWindows) GTEST_SKIP() << "Windows leaves the folder to the dialog";
  }
  test::TempFolder home_;
  test::ScopedEnv homeVariable_{"HOME", home_.Path().c_str()};
  test::ScopedEnv config_{"XDG_CONFIG_HOME", nullptr};
  test::ScopedEnv pictures_{"XDG_PICTURES_DIR", nullptr};
};

TEST_F(Pictures, IsHomeWithoutAPicturesFolder) { EXPECT_EQ(PicturesFolder(), home_.Path()); }

// XDG_PICTURES_DIR is used only when it names an existing folder; naming a missing one falls back
// to HOME. The second ScopedEnv replaces the first value for the last check.
TEST_F(Pictures, IsTheEnvironmentsFolderWhenItExists) {
  fs::create_directory(home_ / "Bilder");
  test::ScopedEnv pictures("XDG_PICTURES_DIR", (home_ / "Bilder").c_str());
  EXPECT_EQ(PicturesFolder(), home_ / "Bilder");
  test::ScopedEnv missing("XDG_PICTURES_DIR", (home_ / "missing").c_str());
  EXPECT_EQ(PicturesFolder(), home_.Path());
}

// With no variable set, the XDG_PICTURES_DIR entry of $HOME/.config/user-dirs.dirs is read, its
// quotes dropped and $HOME replaced. The comment line and the other entries are passed over.
TEST_F(Pictures, IsTheEntryOfUserDirsWithHomeExpanded) {
  fs::create_directories(home_ / ".config");
  fs::create_directory(home_ / "Photos");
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

// The relative folder is taken against the executable folder and returned in NativePath form only
// if it holds the marker. A missing folder, a folder without the marker and an empty executable
// folder all give an empty string.
TEST(InstalledDataFolder, IsTheRelativeFolderHoldingTheMarker) {
  test::TempFolder prefix;
  fs::create_directories(prefix / "bin");
  EXPECT_EQ(InstalledDataFolder(prefix / "bin", "../share/vexa", "System.ini"), "");
  Fill(prefix / "share/vexa", {"Logo.bmp"});
  EXPECT_EQ(InstalledDataFolder(prefix / "bin", "../share/vexa", "System.ini"), "");
  Fill(prefix / "share/vexa", {"System.ini"});
  EXPECT_EQ(InstalledDataFolder(prefix / "bin", "../share/vexa", "System.ini"),
            NativePath(prefix / "share/vexa"));
  EXPECT_EQ(InstalledDataFolder("", "../share/vexa", "System.ini"), "");
}

class StartFolderChoice : public testing::Test {
protected:
  // Lays out a current folder that always holds notes.txt and holds the marker when currentHolds,
  // plus an installed data folder when installed; a program that is not installed passes an empty
  // second folder.
  StartFolder Choose(bool currentHolds, bool installed) {
    Fill(root_ / "current", {"notes.txt"});
    if (currentHolds) Fill(root_ / "current", {"System.ini"});
    if (installed) Fill(root_ / "share/vexa", {"System.ini", "System_TR.ini", "Startup.bmp"});
    return ChooseStartFolder({root_ / "current", installed ? root_ / "share/vexa" : ""},
                             "System.ini");
  }
  test::TempFolder root_;
};

// The current folder wins when it holds the marker, even though an installed data folder exists.
TEST_F(StartFolderChoice, AFolderHoldingTheMarkerIsKept) {
  const StartFolder chosen = Choose(true, true);
  EXPECT_EQ(chosen.kind, StartFolderKind::Current);
  EXPECT_EQ(chosen.path, root_ / "current");
}

TEST_F(StartFolderChoice, AProgramThatIsNotInstalledStaysWhereItWasStarted) {
  const StartFolder chosen = Choose(false, false);
  EXPECT_EQ(chosen.kind, StartFolderKind::Current);
  EXPECT_EQ(chosen.path, root_ / "current");
}

// The delivered files are read where they are installed: nothing is copied anywhere.
TEST_F(StartFolderChoice, AnInstalledProgramRunsInTheDataFolderAndCopiesNothing) {
  const StartFolder chosen = Choose(false, true);
  EXPECT_EQ(chosen.kind, StartFolderKind::InstalledData);
  EXPECT_EQ(chosen.path, root_ / "share/vexa");
  std::vector<std::string> names;
  // Listing the whole tree after the choice shows that no file was added anywhere, for example no
  // copy of System.ini in the current folder.
  for (const auto& entry : fs::recursive_directory_iterator(root_.Path()))
    names.push_back(fs::relative(entry.path(), root_.Path()).generic_string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"current", "current/notes.txt", "share", "share/vexa",
                                             "share/vexa/Startup.bmp", "share/vexa/System.ini",
                                             "share/vexa/System_TR.ini"}));
}

// folder is UserConfigFolder or UserDataFolder, called with the program name.
struct UserFolderCase {
  const char* variable;
  const char* value; // nullptr: unset
  std::string (*folder)(const std::string&);
  const char* expected; // under HOME when relative
};

class UserFolder : public testing::TestWithParam<UserFolderCase> {};

TEST_P(UserFolder, IsTheXdgFolderOfTheProgram) {
  if (test::kWindows) GTEST_SKIP() << "the XDG folders are POSIX's";
  test::TempFolder home;
  test::ScopedEnv homeVariable("HOME", home.Path().c_str());
  test::ScopedEnv variable(GetParam().variable, GetParam().value);
  const std::string expected = GetParam().expected;
  // A relative expectation is joined to the temporary HOME, so the cases need not know its path.
  EXPECT_EQ(GetParam().folder("vexa"), expected.front() == '/' ? expected : home / expected);
}

// A relative XDG_CONFIG_HOME is ignored just like an unset one; both give .config/vexa under HOME.
INSTANTIATE_TEST_SUITE_P(
    ConfigAndData, UserFolder,
    testing::Values(
        UserFolderCase{"XDG_CONFIG_HOME", nullptr, &UserConfigFolder, ".config/vexa"},
        UserFolderCase{"XDG_CONFIG_HOME", "/etc/xdg-user", &UserConfigFolder, "/etc/xdg-user/vexa"},
        UserFolderCase{"XDG_CONFIG_HOME", "relative", &UserConfigFolder, ".config/vexa"},
        UserFolderCase{"XDG_DATA_HOME", nullptr, &UserDataFolder, ".local/share/vexa"},
        UserFolderCase{"XDG_DATA_HOME", "/srv/data", &UserDataFolder, "/srv/data/vexa"}));

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// A Windows program started elsewhere (a shortcut, another folder) runs in its own folder, which
// holds the delivered files and its settings: that folder counts as the one it was started in.
TEST(StartFolderOnWindows, IsTheProgramsOwnFolderWhenTheCurrentOneLacksTheMarker) {
  if (!test::kWindows) GTEST_SKIP() << "an installed program's data lies beside it on Windows only";
  // The marker is written beside the test executable and the current folder is moved elsewhere, so
  // only the executable's folder can satisfy EnterStartFolder.
  const fs::path own = ExecutableFolder();
  const std::string marker = "start-folder-marker.ini";
  std::ofstream(own / marker) << "[x]\n";
  test::TempFolder elsewhere;
  const fs::path before = fs::current_path();
  fs::current_path(elsewhere.Path());
  const StartFolder start = EnterStartFolder("test", marker, "../share/vexa");
  const fs::path entered = fs::current_path();
  // The current folder is restored and the marker removed before the checks, so a failing
  // expectation leaves no change behind for later tests.
  fs::current_path(before);
  fs::remove(own / marker);
  EXPECT_EQ(start.kind, StartFolderKind::Current);
  // Compared canonically, because the two paths may spell the same folder differently.
  EXPECT_EQ(fs::weakly_canonical(entered), fs::weakly_canonical(own));
}

TEST(UserConfigFolderOnWindows, IsTheProgramsFolderInAppData) {
  if (!test::kWindows) GTEST_SKIP() << "APPDATA is Windows'";
  test::ScopedEnv appData("APPDATA", "C:\\Users\\someone\\AppData\\Roaming");
  // The program name is appended to APPDATA with a backslash.
  EXPECT_EQ(UserConfigFolder("vexa"), "C:\\Users\\someone\\AppData\\Roaming\\vexa");
}

} // namespace
} // namespace vexa

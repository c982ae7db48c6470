/*
 * Checks StartProgram and OpenDocument on POSIX by watching this process's children through /proc.
 * StartProgram runs the program named by the whole line, with trailing blanks dropped. It uses no
 * shell, does not wait, and must leave no unreaped child. OpenDocument passes its target as one
 * argument to the xdg-open it finds on PATH. The started programs are scripts in the temporary
 * folder that write marker files beside themselves, and WaitUntil polls for those files.
 */
#include "os/Shell.h"

#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;

using test::WaitUntil;

// The children of this process that still exist, with their state ('Z': ended, not reaped).
std::map<pid_t, char> Children() {
  std::map<pid_t, char> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries that are not processes have no stat file, so getline fails and they are skipped.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; comm may hold blanks, so read after the last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    // atoi reads the leading pid and stops at the blank before '('.
    if (parent == getpid()) children[static_cast<pid_t>(std::atoi(line.c_str()))] = state;
  }
  return children;
}

int ZombieChildren() {
  int zombies = 0;
  // Each child in state 'Z' adds 1.
  for (const auto& [pid, state] : Children()) zombies += state == 'Z';
  return zombies;
}

// Children that exist now and did not before. A started program is one of them until it has
// ended and was reaped, and what it writes exists by then.
std::vector<pid_t> NewChildren(const std::map<pid_t, char>& before) {
  std::vector<pid_t> added;
  for (const auto& [pid, state] : Children())
    if (!before.count(pid)) added.push_back(pid);
  return added;
}

void WriteScript(const test::TempFolder& folder, const std::string& name, const std::string& body) {
  folder.WriteFile(name, "#!/bin/sh\n" + body);
  // owner_all includes execute permission, so the script runs directly through its #! line.
  fs::permissions(folder / name, fs::perms::owner_all);
}

class ShellTest : public testing::Test {
protected:
  test::TempFolder folder;
};

TEST_F(ShellTest, StartsTheProgramByPathIgnoringTrailingBlanksAndReapsIt) {
  // $(dirname "$0") is the script's own folder, so the marker lands in the temporary folder
  // whatever the working folder is.
  WriteScript(folder, "setup.exe", "echo started > \"$(dirname \"$0\")/ran\"\n");
  // The trailing blank after the path must be ignored.
  ASSERT_TRUE(StartProgram(folder / "setup.exe "));
  EXPECT_TRUE(WaitUntil([&] { return folder.ReadFile("ran") == "started\n"; }));
  EXPECT_TRUE(WaitUntil([] { return ZombieChildren() == 0; }));
}

TEST_F(ShellTest, DoesNotWaitForTheProgram) {
  // Output goes to /dev/null, so the sleeping script holds none of the test's output streams.
  WriteScript(folder, "slow", "exec >/dev/null 2>&1\nsleep 30\ntouch \"$(dirname \"$0\")/done\"\n");
  ASSERT_TRUE(StartProgram(folder / "slow"));
  // Checked at once: StartProgram has already returned while the script still sleeps for 30
  // seconds.
  EXPECT_FALSE(fs::exists(folder / "done"));
}

struct RefusedCase {
  const char* what;
  std::string commandLine; // relative to the folder
};

class StartRefused : public ShellTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(StartRefused, ReportsFailureAndRunsNoShell) {
  WriteScript(folder, "prog", "touch \"$(dirname \"$0\")/ran\"\n");
  folder.WriteFile("not-executable", "data");
  // An empty line stays empty instead of becoming the folder's path.
  const std::string line = GetParam().commandLine.empty() ? "" : folder / GetParam().commandLine;
  const auto before = Children();
  EXPECT_FALSE(StartProgram(line)) << GetParam().what;
  EXPECT_TRUE(NewChildren(before).empty()) << GetParam().what;
  EXPECT_FALSE(fs::exists(folder / "ran")) << GetParam().what;
  // A file named pwned would exist only if a shell had run the text after ';'.
  EXPECT_FALSE(fs::exists(folder / "pwned")) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Lines, StartRefused,
                         testing::Values(RefusedCase{"empty", ""},
                                         RefusedCase{"missing", "missing.exe"},
                                         RefusedCase{"not executable", "not-executable"},
                                         RefusedCase{"arguments are part of the path", "prog arg"},
                                         RefusedCase{"no shell", "missing; touch pwned"}));

TEST_F(ShellTest, OpensTheTargetWithTheDesktopHandlerAsOneArgument) {
  WriteScript(folder, "xdg-open", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n");
  // The script's folder goes first on PATH, so it is found before any installed xdg-open.
  const std::string path = folder.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  test::ScopedEnv searchPath("PATH", path.c_str());
  // The blank and the ';' must reach the handler unchanged, inside a single argument.
  const std::string target = "http://example.invalid/a b;touch pwned";
  ASSERT_TRUE(OpenDocument(target));
  // printf writes each argument followed by '|', so a single argument gives exactly the target
  // plus one '|'.
  EXPECT_TRUE(WaitUntil([&] { return folder.ReadFile("args") == target + "|"; }));
  EXPECT_FALSE(fs::exists(folder / "pwned"));
  EXPECT_TRUE(WaitUntil([] { return ZombieChildren() == 0; }));
}

TEST_F(ShellTest, RefusesTargetsThatLookLikeOptions) {
  WriteScript(folder, "xdg-open", "touch \"$(dirname \"$0\")/ran\"\n");
  const std::string path = folder.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  test::ScopedEnv searchPath("PATH", path.c_str());
  const auto before = Children();
  // A target starting with '-' could be read as an option by the handler, so it is refused. An
  // empty target is refused too.
  EXPECT_FALSE(OpenDocument("--help"));
  EXPECT_FALSE(OpenDocument(""));
  // No started handler may remain among the children.
  EXPECT_TRUE(NewChildren(before).empty());
  EXPECT_FALSE(fs::exists(folder / "ran"));
}

} // namespace
} // namespace vexa

/*
 * Checks that StartProgram runs a whole command line, program path and arguments, without waiting
 * for it to finish, and that it returns false when nothing can be started. The first test can only
 * see that the program ran through the file it writes, which WaitUntil polls for.
 */
#include "os/Shell.h"

#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

using test::WaitUntil;

// The system's command interpreter, started by path with its arguments on the command line.
std::string CommandInterpreter() {
  const char* folder = std::getenv("SystemRoot");
  return std::string(folder ? folder : "C:\\windows") + "\\system32\\cmd.exe";
}

TEST(Shell, StartsTheProgramWithTheWholeCommandLineWithoutWaiting) {
  test::TempFolder folder;
  const std::string marker = fs::path(folder / "ran").make_preferred().string();
  // The marker path is quoted so that spaces in the temporary folder keep it a single redirection
  // target.
  ASSERT_TRUE(StartProgram(CommandInterpreter() + " /c echo started>\"" + marker + "\""));
  EXPECT_TRUE(WaitUntil([&] { return folder.ReadFile("ran").rfind("started", 0) == 0; }));
}

TEST(Shell, ReportsAProgramThatCannotBeStarted) {
  test::TempFolder folder;
  EXPECT_FALSE(StartProgram(""));
  EXPECT_FALSE(StartProgram(fs::path(folder / "missing.exe").make_preferred().string()));
}

} // namespace
} // namespace vexa

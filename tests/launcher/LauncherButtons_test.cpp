// What the launcher's buttons and its hidden address label start.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

// The driver installer relative to the folder, with the trailing space the command line handed to
// the shell ends in; the error box names the file without that space.
const std::string kDriver = "/Windows_2K_XP_S2K3_Vista/CP210xVCPInstaller.exe ";

// Waits up to a generous deadline for the file to hold the text.
bool WaitForFileText(const std::string& path, const std::string& text) {
  // The file is read whole on each pass, and a missing file reads as empty. It is compared before
  // the deadline is checked, so one last read still happens after 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    std::ostringstream held;
    held << std::ifstream(path).rdbuf();
    if (held.str() == text) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class LauncherButtons : public ::testing::Test {
protected:
  // Each test gets a fresh folder holding the launcher's INI files and bitmaps.
  void SetUp() override { WriteLauncherFolder(start_); }
  TempFolder start_;
};

// The window is built in start_, but each command line is made from the current directory at the
// moment of the click, in click order.
TEST_F(LauncherButtons, InstallButtonsStartTheirCommandLinesFromTheDirectoryOfTheClick) {
  LauncherUnderTest launcher(start_.Path());
  TempFolder elsewhere;
  {
    ScopedCurrentDirectory inStart(start_.Path());
    launcher.form->installApplicationButton->click();
    launcher.form->installDriverButton->click();
  }
  {
    ScopedCurrentDirectory inElsewhere(elsewhere.Path());
    launcher.form->installDriverButton->click();
    launcher.form->installApplicationButton->click();
  }
  // Both folders are compared in canonical form, so a temporary folder reached through a symbolic
  // link still matches.
  const std::string here = std::filesystem::canonical(start_.Path()).string();
  const std::string there = std::filesystem::canonical(elsewhere.Path()).string();
  EXPECT_EQ(launcher.shell.started,
            (std::vector<std::string>{here + "/setup.exe", here + kDriver, there + kDriver,
                                      there + "/setup.exe"}));
  EXPECT_TRUE(launcher.shell.opened.empty());
  EXPECT_TRUE(launcher.exits.empty());
  EXPECT_TRUE(launcher.dialogs.Boxes().empty()); // every installer started
}

// A click whose installer does not start shows one error box naming the installer's file.
TEST_F(LauncherButtons, AnInstallerThatDoesNotStartIsNamedInAnErrorBox) {
  const std::string here = std::filesystem::canonical(start_.Path()).string();
  struct Case {
    const char* what;
    // A pointer to the button member lets one loop click either button on a new window.
    QPushButton* SetupWindow::*button;
    std::string commandLine;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"application installer", &SetupWindow::installApplicationButton, here + "/setup.exe",
       "Cannot start \"" + here + "/setup.exe\"."},
      {"driver installer", &SetupWindow::installDriverButton, here + kDriver,
       "Cannot start \"" + here + "/Windows_2K_XP_S2K3_Vista/CP210xVCPInstaller.exe\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LauncherUnderTest launcher(start_.Path());
    // StartProgram returns false for this one command line, as a refused start.
    launcher.shell.refused = {c.commandLine};
    ScopedCurrentDirectory inStart(start_.Path());
    (launcher.form.get()->*c.button)->click();
    // The refused line was still tried, exactly once.
    EXPECT_EQ(launcher.shell.started, std::vector<std::string>{c.commandLine});
    const std::vector<BoxRequest> boxes = launcher.dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "VexaSetup");
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(boxes[0].buttons, BoxButtons::Ok);
    EXPECT_TRUE(launcher.exits.empty());
    // A failed start leaves the window usable and does not end it.
    EXPECT_TRUE(launcher.form->isEnabled());
  }
}

// Nothing is disabled between clicks: a second click starts the same command line again.
TEST_F(LauncherButtons, EveryClickStartsTheInstallerAgain) {
  LauncherUnderTest launcher(start_.Path());
  ScopedCurrentDirectory inStart(start_.Path());
  launcher.form->installDriverButton->click();
  launcher.form->installDriverButton->click();
  ASSERT_EQ(launcher.shell.started.size(), 2u);
  EXPECT_EQ(launcher.shell.started[0], launcher.shell.started[1]);
  EXPECT_TRUE(launcher.form->isEnabled());
}

// Exit goes through the hook, which here only records the status, so the test process goes on.
TEST_F(LauncherButtons, ExitEndsWithStatusZero) {
  LauncherUnderTest launcher(start_.Path());
  launcher.form->exitButton->click();
  EXPECT_EQ(launcher.exits, std::vector<int>{0});
  EXPECT_TRUE(launcher.shell.started.empty());
}

// The mouse release on the label and the direct call each open the label's text once, so two equal
// entries are expected.
TEST_F(LauncherButtons, HiddenAddressLabelOpensItsTextWithTheDesktop) {
  LauncherUnderTest launcher(start_.Path());
  QLabel* label = launcher.form->makerAddress;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(label, &release);
  launcher.form->MakerAddressClicked();
  EXPECT_EQ(launcher.shell.opened,
            (std::vector<std::string>{label->text().toStdString(), label->text().toStdString()}));
  EXPECT_TRUE(launcher.shell.started.empty());
}

// Through the real desktop shell: an installer that is missing or not executable is named in an
// error box; one that starts runs and shows nothing.
TEST(LauncherInstallers, TheDesktopShellReportsInstallersThatCannotStart) {
  // Absent writes no file; NotExecutable writes the script without setting its permissions;
  // Executable also gives the owner full rights.
  enum class File { Absent, NotExecutable, Executable };
  struct Case {
    const char* what;
    QPushButton* SetupWindow::*button;
    std::string file;
    File state;
  };
  const std::string driver = "Windows_2K_XP_S2K3_Vista/CP210xVCPInstaller.exe";
  const std::vector<Case> cases = {
      {"application installer missing", &SetupWindow::installApplicationButton, "setup.exe",
       File::Absent},
      {"application installer not executable", &SetupWindow::installApplicationButton, "setup.exe",
       File::NotExecutable},
      {"application installer starts", &SetupWindow::installApplicationButton, "setup.exe",
       File::Executable},
      {"driver installer missing", &SetupWindow::installDriverButton, driver, File::Absent},
      {"driver installer starts", &SetupWindow::installDriverButton, driver, File::Executable},
  };
  EnsureApplication();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteLauncherFolder(folder);
    std::filesystem::create_directory(folder / "Windows_2K_XP_S2K3_Vista");
    // When run, the script writes "started" into a file named after itself plus ".ran", which
    // shows that it ran.
    if (c.state != File::Absent) folder.WriteFile(c.file, "#!/bin/sh\necho started > \"$0.ran\"\n");
    if (c.state == File::Executable)
      std::filesystem::permissions(folder / c.file, std::filesystem::perms::owner_all);
    ScopedCurrentDirectory inFolder(folder.Path());
    ScriptedDialogs dialogs;
    SystemLauncherShell shell;
    // The hooks give the English locale and an exit hook that does nothing.
    SetupWindow form(dialogs, shell, LauncherHooks{[] { return std::string("0409"); }, [](int) {}});
    (form.*c.button)->click();

    // The canonical path is what the error box text is compared with.
    const std::string path = std::filesystem::canonical(folder.Path()).string() + "/" + c.file;
    const std::vector<BoxRequest> boxes = dialogs.Boxes();
    if (c.state == File::Executable) {
      // The script runs in a process of its own, so its output file is waited for instead of being
      // checked at once.
      EXPECT_TRUE(WaitForFileText(path + ".ran", "started\n"));
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Cannot start \"" + path + "\".");
      EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
    }
  }
}

// The real exit hook ends the process at once with status 0.
TEST(LauncherExitDeathTest, RealExitEndsTheProcessWithStatusZero) {
  // The threadsafe style runs the test binary again for the child, which then builds its own
  // QApplication.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  WriteLauncherFolder(folder);
  // Only the real exit hook ending the process inside the click gives status 0; returning from the
  // click reaches abort and fails the expectation.
  EXPECT_EXIT(
      {
        EnsureApplication();
        ScopedCurrentDirectory inFolder(folder.Path());
        ScriptedDialogs dialogs;
        RecordingShell shell;
        LauncherHooks hooks = SystemLauncherHooks();
        SetupWindow form(dialogs, shell, hooks);
        form.show();
        form.exitButton->click();
        std::abort(); // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vexa::test

// What the launcher's buttons and its hidden address label start.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
namespace {

const std::string kDriver = "/Windows_2K_XP_S2K3_Vista/CP210xVCPInstaller.exe ";

class LauncherButtons : public ::testing::Test {
protected:
  void SetUp() override { WriteLauncherFolder(start_); }
  TempFolder start_;
};

TEST_F(LauncherButtons, InstallButtonsStartTheirCommandLinesFromTheDirectoryOfTheClick) {
  LauncherUnderTest launcher(start_.Path());
  TempFolder elsewhere;
  {
    ScopedCurrentDirectory inStart(start_.Path());
    launcher.form->InstallOrvoBtn->click();
    launcher.form->InstallUSBBtn->click();
  }
  {
    ScopedCurrentDirectory inElsewhere(elsewhere.Path());
    launcher.form->InstallUSBBtn->click();
    launcher.form->InstallOrvoBtn->click();
  }
  const std::string here = std::filesystem::canonical(start_.Path()).string();
  const std::string there = std::filesystem::canonical(elsewhere.Path()).string();
  EXPECT_EQ(launcher.shell.started,
            (std::vector<std::string>{here + "/setup.exe", here + kDriver, there + kDriver,
                                      there + "/setup.exe"}));
  EXPECT_TRUE(launcher.shell.opened.empty());
  EXPECT_TRUE(launcher.exits.empty());
  EXPECT_TRUE(launcher.dialogs.Boxes().empty());  // nothing reported, installers or not
}

TEST_F(LauncherButtons, EveryClickStartsTheInstallerAgain) {
  LauncherUnderTest launcher(start_.Path());
  ScopedCurrentDirectory inStart(start_.Path());
  launcher.form->InstallUSBBtn->click();
  launcher.form->InstallUSBBtn->click();
  ASSERT_EQ(launcher.shell.started.size(), 2u);
  EXPECT_EQ(launcher.shell.started[0], launcher.shell.started[1]);
  EXPECT_TRUE(launcher.form->isEnabled());
}

TEST_F(LauncherButtons, ExitEndsWithStatusZero) {
  LauncherUnderTest launcher(start_.Path());
  launcher.form->ExitBtn->click();
  EXPECT_EQ(launcher.exits, std::vector<int>{0});
  EXPECT_TRUE(launcher.shell.started.empty());
}

TEST_F(LauncherButtons, HiddenAddressLabelOpensItsTextWithTheDesktop) {
  LauncherUnderTest launcher(start_.Path());
  QLabel* label = launcher.form->Label2;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(label, &release);
  launcher.form->Label2Click();
  EXPECT_EQ(launcher.shell.opened,
            (std::vector<std::string>{label->text().toStdString(), label->text().toStdString()}));
  EXPECT_TRUE(launcher.shell.started.empty());
}

// The real exit hook ends the process at once with status 0.
TEST(LauncherExitDeathTest, RealExitEndsTheProcessWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  WriteLauncherFolder(folder);
  EXPECT_EXIT(
      {
        EnsureApplication();
        ScopedCurrentDirectory inFolder(folder.Path());
        ScriptedDialogs dialogs;
        RecordingShell shell;
        LauncherHooks hooks = SystemLauncherHooks();
        TForm1 form(dialogs, shell, hooks);
        form.show();
        form.ExitBtn->click();
        std::abort();  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vexa::test

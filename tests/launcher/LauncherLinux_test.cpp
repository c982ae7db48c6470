// The launcher's install entries on Linux: the package and the serial port's access instead of
// the medium's Windows installers, from what the system holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "launcher/LinuxSetup.h"
#include "os/IniFile.h"
#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

namespace fs = std::filesystem;

// A window built in folder whose entries see the given system.
struct LinuxLauncher {
  // Builds the window while folder is the current directory, where the launcher finds its files as
  // it starts. The locale hook always answers 0409, the second hook drops its number, and the
  // third returns a copy of system, so both entries see that system instead of the machine running
  // the test.
  LinuxLauncher(const std::string& folder, const LinuxSystem& system) {
    EnsureApplication();
    // The directory change is tied to this local, which ends with the constructor; clicks made
    // afterwards do not run inside folder through it.
    ScopedCurrentDirectory inFolder(folder);
    LauncherHooks hooks{[] { return std::string("0409"); }, [](int) {},
                        [system] { return system; }};
    form = std::make_unique<SetupWindow>(dialogs, shell, hooks);
  }
  // Records the boxes the window asks for; tests read them back with Boxes().
  ScriptedDialogs dialogs;
  // Records what the window opens with the desktop (opened) and what programs it starts (started).
  RecordingShell shell;
  // Declared after dialogs and shell, so it is destroyed before the two objects it was built with.
  std::unique_ptr<SetupWindow> form;
};

class LauncherOnLinux : public ::testing::Test {
protected:
  void SetUp() override { WriteLauncherFolder(start_); }
  TempFolder start_;
};

TEST_F(LauncherOnLinux, TheApplicationEntryOpensThePackageOrSaysHowVexaIsInstalled) {
  struct Case {
    const char* what;
    LinuxSystem system;
    std::string opened;              // the package opened with the desktop, or nothing
    std::vector<std::string> saying; // else what the information box says
  };
  const std::string deb = "/medium/vexa_3.05-1_amd64.deb";
  // With two packages on the medium the 3.05 package is opened, not the 3.04 one listed first;
  // without a package installer the box gives the apt command for the package instead of opening
  // it.
  const Case cases[] = {
      {"installed",
       {"/medium", "/usr/bin/vexa", "3.05", {deb}, true, {}, false},
       "",
       {"vexa 3.05 is installed:\n\n  /usr/bin/vexa\n", "desktop's menu"}},
      {"a package and a package installer",
       {"/medium", "", "", {"/medium/vexa_3.04-1_amd64.deb", deb}, true, {}, false},
       deb,
       {}},
      {"a package without a package installer",
       {"/medium", "", "", {deb}, false, {}, false},
       "",
       {"sudo apt install " + deb}},
      {"nothing",
       {"/medium", "", "", {}, true, {}, false},
       "",
       {"vexa is not installed", "vexa_*.deb", "/medium", "scripts/package",
        "sudo apt install ./build-package/vexa_*_amd64.deb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window per case keeps each case's boxes and shell records apart.
    LinuxLauncher launcher(start_.Path(), c.system);
    launcher.form->installApplicationButton->click();
    // No case starts a program: the entry either opens a package or only informs.
    EXPECT_TRUE(launcher.shell.started.empty());
    const std::vector<BoxRequest> boxes = launcher.dialogs.Boxes();
    if (!c.opened.empty()) {
      EXPECT_EQ(launcher.shell.opened, std::vector<std::string>{c.opened});
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    EXPECT_TRUE(launcher.shell.opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(boxes[0].caption, "VexaSetup");
    // Each expected fragment is looked for anywhere in the text, so the wording around it may
    // change.
    for (const std::string& part : c.saying)
      EXPECT_NE(boxes[0].text.find(part), std::string::npos) << boxes[0].text;
    // Whatever the case, the text names no Windows installer.
    EXPECT_EQ(boxes[0].text.find(".exe"), std::string::npos);
  }
}

TEST_F(LauncherOnLinux, TheDriverEntrySaysWhetherTheSerialPortMayBeOpened) {
  struct Case {
    const char* what;
    std::vector<std::string> rules;
    bool inDialout;
    std::vector<std::string> saying;
    std::vector<std::string> notSaying;
  };
  const std::string rule = "/usr/lib/udev/rules.d/70-vexa-microscope.rules";
  // In the third case membership of dialout replaces the adduser advice, while the missing rule is
  // still reported.
  const Case cases[] = {
      {"the rule in place",
       {rule},
       false,
       {"needs no driver", "The udev rule\n\n  " + rule + "\n", "Plug the microscope in again"},
       {"adduser"}},
      {"no rule",
       {},
       false,
       {"needs no driver", "is not installed", "sudo adduser $USER dialout"},
       {"The udev rule"}},
      {"no rule, in dialout",
       {},
       true,
       {"is not installed", "you are in the group dialout"},
       {"adduser"}},
  };
  // Only folder, udevRules and inDialout are set; every other field keeps its default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinuxSystem system;
    system.folder = start_.Path();
    system.udevRules = c.rules;
    system.inDialout = c.inDialout;
    LinuxLauncher launcher(start_.Path(), system);
    launcher.form->installDriverButton->click();
    EXPECT_TRUE(launcher.shell.started.empty());
    const std::vector<BoxRequest> boxes = launcher.dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    for (const std::string& part : c.saying)
      EXPECT_NE(boxes[0].text.find(part), std::string::npos) << boxes[0].text;
    // Fragments that must not appear keep the cases apart: with the rule in place no adduser
    // advice is given, and without it no rule is quoted.
    for (const std::string& part : c.notSaying)
      EXPECT_EQ(boxes[0].text.find(part), std::string::npos) << boxes[0].text;
  }
}

// What ReadLinuxSystem finds in a scratch tree laid out as the system's.
TEST(LinuxSystemRead, FindsTheInstalledVexaThePackagesTheInstallerAndTheRule) {
  TempFolder root;
  // The tree has no folder named nowhere, so the first mime file and program folder below point at
  // nothing.
  for (const char* folder : {"prefix/bin", "prefix/share/vexa", "medium", "etc/udev/rules.d",
                             "usr/lib/udev/rules.d", "applications", "path"})
    fs::create_directories(root / folder);
  // Owner read, write and execute are set so the script is found as a program.
  auto executable = [&](const std::string& name) {
    root.WriteFile(name, "#!/bin/sh\n");
    fs::permissions(root / name, fs::perms::owner_all);
  };
  executable("prefix/bin/vexa");
  // The installed version is read from this System.ini in the data folder.
  root.WriteFile("prefix/share/vexa/System.ini", "[Image_Envirnment]\r\nVersion_Info=3.07\r\n");
  // Of these four files only the two vexa packages are reported, in the order 3.05 then 3.07.
  for (const char* name :
       {"vexa_3.07-1_amd64.deb", "vexa_3.05-1_amd64.deb", "other_1.0_amd64.deb", "vexa.txt"})
    root.WriteFile(std::string("medium/") + name, "");
  // The rule exists only in the second udev folder; the first stays empty.
  root.WriteFile("usr/lib/udev/rules.d/70-vexa-microscope.rules", "");
  // The cache names a handler for Debian packages, which together with xdg-open makes a package
  // installer.
  root.WriteFile("applications/mimeinfo.cache",
                 "[MIME Cache]\napplication/vnd.debian.binary-package=installer.desktop;\n");
  executable("path/xdg-open");

  LinuxSystemPlaces places;
  places.folder = root / "medium";
  places.executableFolder = root / "prefix/bin";
  // Taken from the executable's folder: prefix/bin/../share/vexa, the folder holding System.ini.
  places.relativeData = "../share/vexa";
  places.udevFolders = {root / "etc/udev/rules.d", root / "usr/lib/udev/rules.d"};
  places.mimeFiles = {root / "nowhere/mimeapps.list", root / "applications/mimeinfo.cache"};
  places.programFolders = {root / "nowhere", root / "path"};
  // Answers true without asking the machine about its groups.
  places.inDialout = [] { return true; };
  const LinuxSystem found = ReadLinuxSystem(places);
  EXPECT_EQ(found.installedVexa, root / "prefix/bin/vexa");
  EXPECT_EQ(found.installedVersion, "3.07");
  EXPECT_EQ(found.packages, (std::vector<std::string>{root / "medium/vexa_3.05-1_amd64.deb",
                                                      root / "medium/vexa_3.07-1_amd64.deb"}));
  EXPECT_TRUE(found.packageInstaller);
  EXPECT_EQ(found.udevRules,
            std::vector<std::string>{root / "usr/lib/udev/rules.d/70-vexa-microscope.rules"});
  EXPECT_TRUE(found.inDialout);

  // Without share/vexa, xdg-open or a handler: not installed, no package installer.
  fs::remove_all(root / "prefix/share");
  fs::remove(root / "path/xdg-open");
  const LinuxSystem bare = ReadLinuxSystem(places);
  // The program file still exists, yet without its data folder vexa counts as not installed.
  EXPECT_EQ(bare.installedVexa, "");
  // No xdg-open is found, so the handler in the cache is not enough.
  EXPECT_FALSE(bare.packageInstaller);
  places.programFolders = {root / "path"};
  executable("path/xdg-open");
  places.mimeFiles = {root / "nowhere/mimeapps.list"};
  // xdg-open is back but no mime file names a handler, so both are needed for a package installer.
  EXPECT_FALSE(ReadLinuxSystem(places).packageInstaller);
}

// The launcher as the system starts it on Linux: neither entry names a Windows installer.
TEST(LauncherSystemHooks, OnLinuxNeitherEntryStartsAWindowsInstaller) {
  TempFolder folder;
  WriteLauncherFolder(folder);
  EnsureApplication();
  ScopedCurrentDirectory inFolder(folder.Path());
  ScriptedDialogs dialogs;
  RecordingShell shell;
  // The system's own hooks, so the entries see the machine running the test.
  SetupWindow form(dialogs, shell, SystemLauncherHooks());
  form.installApplicationButton->click();
  form.installDriverButton->click();
  EXPECT_TRUE(shell.started.empty());
  const std::vector<BoxRequest> boxes = dialogs.Boxes();
  // One box per click, in the order of the clicks.
  ASSERT_EQ(boxes.size(), 2u);
  for (const BoxRequest& box : boxes) {
    EXPECT_EQ(box.icon, BoxIcon::Information);
    EXPECT_EQ(box.text.find(".exe"), std::string::npos) << box.text;
  }
  EXPECT_NE(boxes[0].text.find("vexa_*.deb"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[1].text.find("dialout"), std::string::npos) << boxes[1].text;
}

} // namespace
} // namespace vexa::test

// The programs as a user starts them. --help, --version and a wrong argument end before any
// window (no display is given to them); an installed vexa started from another folder with a
// fresh HOME reads the installed files where they are, copies none, keeps the user's settings
// under the XDG configuration folder and caches under the XDG cache folder.
#include "os/IniFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace vexa {
namespace {

namespace fs = std::filesystem;

std::string Vexa() { return test::BuildFolder() + "/app/vexa"; }
std::string VexaSetup() { return test::BuildFolder() + "/launcher/VexaSetup"; }
std::string VexaSim() { return test::BuildFolder() + "/sim/vexa-sim"; }

struct Outcome {
  int status = -1; // -1: crashed or hung
  std::string out, err;
};

// An environment without any display: a program that tried to open a window would fail.
QProcessEnvironment WithoutDisplay() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(name);
  return environment;
}

Outcome RunProgram(const std::string& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(WithoutDisplay());
  process.start(QString::fromStdString(program), arguments);
  Outcome run;
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  if (process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

class CommandLineOf : public testing::TestWithParam<const char*> {
protected:
  std::string Program() const { return std::string(GetParam()) == "vexa" ? Vexa() : VexaSetup(); }
};

TEST_P(CommandLineOf, HelpPrintsUsageWithoutAWindow) {
  const Outcome run = RunProgram(Program(), {"--help"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind(std::string("usage: ") + GetParam() + " [--help | --version]\n", 0), 0u)
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_P(CommandLineOf, VersionPrintsNameAndVersion) {
  const Outcome run = RunProgram(Program(), {"--version"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string prefix = std::string(GetParam()) + " ";
  ASSERT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
  EXPECT_NE(run.out.find_first_of("0123456789"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("unknown"), std::string::npos) << run.out;
}

TEST_P(CommandLineOf, AnUnknownOptionGivesTheUsageOnStandardErrorAndStatus2) {
  const Outcome run = RunProgram(Program(), {"--bogus"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("unknown argument '--bogus'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineOf, testing::Values("vexa", "VexaSetup"));

// A man page's heading of an option: a line ".B", ".BI" or ".BR" naming it, as roff writes it
// (every '-' as "\\-"), and not as the start of a longer option.
bool HasOptionHeading(const std::string& page, const std::string& option) {
  std::string escaped;
  for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".B", 0) != 0) continue;
    for (size_t at = line.find(escaped); at != std::string::npos; at = line.find(escaped, at + 1)) {
      const size_t end = at + escaped.size();
      if (end == line.size() ||
          (line[end] != '\\' && !std::isalpha(static_cast<unsigned char>(line[end]))))
        return true;
    }
  }
  return false;
}

// The package carries vexa-sim with its man page: the page describes every option of its help.
TEST(VexaSimManPage, DescribesEveryOptionOfTheHelp) {
  const Outcome help = RunProgram(VexaSim(), {"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  std::ifstream in(std::string(VEXA_SOURCE_DIR) + "/assets/install/man/vexa-sim.1.in");
  const std::string page{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(page.empty());
  int options = 0;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    const std::string option = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_TRUE(HasOptionHeading(page, option)) << option;
    ++options;
  }
  EXPECT_GT(options, 20);
  EXPECT_FALSE(HasOptionHeading(page, "--no-such-option"));
}

// prefix/bin/vexa and prefix/share/vexa/ as cmake --install lays them out (the delivered INI
// files and the bitmaps the program reads), a folder to start from and a fresh HOME.
class InstalledVexa : public testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(root_ / "prefix/bin");
    fs::create_directories(root_ / "prefix/share/vexa");
    fs::create_directories(root_ / "elsewhere");
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "ports");
    // A copy: /proc/self/exe of a symbolic link would name the build tree.
    fs::copy_file(Vexa(), root_ / "prefix/bin/vexa");
    for (const auto& entry : fs::directory_iterator(test::AssetsFolder())) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.rfind("Glyph_", 0) != 0 &&
          (entry.path().extension() == ".ini" || entry.path().extension() == ".bmp"))
        fs::copy_file(entry.path(), root_ / ("prefix/share/vexa/" + name));
    }
  }

  // Starts the installed vexa offscreen in elsewhere/ and waits until its start-up has made the
  // cache folder (its last step); notes the folder it runs in; then ends it.
  bool StartAndEnd() {
    QProcess process;
    QProcessEnvironment environment = WithoutDisplay();
    for (const char* name : {"USERPROFILE", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
      environment.remove(name);
    environment.insert("HOME", QString::fromStdString(root_.Path() + "/home"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VEXA_PORT_DIR", QString::fromStdString(root_ / "ports"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(root_ / "elsewhere"));
    process.start(QString::fromStdString(root_ / "prefix/bin/vexa"), {});
    bool started = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!started && std::chrono::steady_clock::now() < deadline &&
           process.state() != QProcess::NotRunning) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      started = fs::is_directory(root_ / "home/.cache/vexa/temp_pic");
    }
    std::error_code error;
    runsIn_ = fs::read_symlink("/proc/" + std::to_string(process.processId()) + "/cwd", error);
    process.kill();
    process.waitForFinished();
    err_ = process.readAllStandardError().toStdString();
    return started;
  }

  void WriteOldCopy(const std::string& languageMode) {
    fs::create_directories(root_ / "home/.local/share/vexa");
    const std::string copy = root_ / "home/.local/share/vexa/System.ini";
    fs::copy_file(test::AssetsFolder() + "/System.ini", copy, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(IniFile(copy).WriteString("Image_Envirnment", "LanguageMode", languageMode));
  }

  std::string StoredChoice() const {
    return IniFile(root_ / "home/.config/vexa/vexa.ini")
        .ReadString("Image_Envirnment", "LanguageMode");
  }

  test::TempFolder root_;
  std::string err_;
  fs::path runsIn_;
};

TEST_F(InstalledVexa,
       StartedElsewhereReadsTheInstalledFilesCopiesNothingAndCachesUnderTheCacheFolder) {
  ASSERT_TRUE(StartAndEnd()) << err_;
  EXPECT_EQ(runsIn_, fs::canonical(root_ / "prefix/share/vexa"));
  EXPECT_FALSE(fs::exists(root_ / "home/.local")) << "a copy of the delivered files";
  EXPECT_FALSE(fs::exists(root_ / "home/.config")) << "no choice was made";
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  EXPECT_FALSE(fs::exists(root_ / "home/temp_pic"));
  EXPECT_TRUE(fs::is_empty(root_ / "home/.cache/vexa/temp_pic"));
}

// An older vexa ran in a copy of the delivered files in ~/.local/share/vexa; the language chosen
// there is taken over into ~/.config/vexa/vexa.ini at the first start, and only then.
TEST_F(InstalledVexa, TheLanguageChoiceOfAnOlderCopyIsTakenOverOnce) {
  WriteOldCopy("5");
  const std::string oldCopy = root_.ReadFile("home/.local/share/vexa/System.ini");
  ASSERT_TRUE(StartAndEnd()) << err_;
  EXPECT_EQ(StoredChoice(), "5");
  EXPECT_EQ(root_.ReadFile("home/.local/share/vexa/System.ini"), oldCopy);
  EXPECT_NE(err_.find(root_ / "home/.config/vexa/vexa.ini"), std::string::npos) << err_;

  WriteOldCopy("3");
  ASSERT_TRUE(StartAndEnd()) << err_;
  EXPECT_EQ(StoredChoice(), "5");
  EXPECT_EQ(err_.find("vexa.ini"), std::string::npos) << err_;
}

TEST_F(InstalledVexa, StartedInAFolderHoldingSystemIniRunsThere) {
  test::CopyAssets(root_ / "elsewhere");
  ASSERT_TRUE(StartAndEnd()) << err_;
  EXPECT_EQ(runsIn_, fs::canonical(root_ / "elsewhere"));
  EXPECT_FALSE(fs::exists(root_ / "home/.local"));
  EXPECT_FALSE(fs::exists(root_ / "home/.config"));
}

// An installed VexaSetup started elsewhere runs in share/vexa itself: it writes nothing, so it
// needs no per-user folder.
TEST(InstalledVexaSetup, StartedElsewhereRunsInTheInstalledDataFolder) {
  test::TempFolder root;
  for (const char* folder : {"prefix/bin", "prefix/share/vexa", "elsewhere", "home"})
    fs::create_directories(root / folder);
  fs::copy_file(VexaSetup(), root / "prefix/bin/VexaSetup");
  test::CopyAssets(root / "prefix/share/vexa");
  QProcess process;
  QProcessEnvironment environment = WithoutDisplay();
  environment.remove("XDG_DATA_HOME");
  environment.insert("HOME", QString::fromStdString(root / "home"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(QString::fromStdString(root / "elsewhere"));
  process.start(QString::fromStdString(root / "prefix/bin/VexaSetup"), {});
  ASSERT_TRUE(process.waitForStarted());
  const std::string cwd = "/proc/" + std::to_string(process.processId()) + "/cwd";
  const fs::path data = fs::canonical(root / "prefix/share/vexa");
  std::error_code error;
  bool entered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!entered && std::chrono::steady_clock::now() < deadline &&
         process.state() == QProcess::Running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    entered = fs::read_symlink(cwd, error) == data;
  }
  process.kill();
  process.waitForFinished();
  EXPECT_TRUE(entered) << process.readAllStandardError().toStdString();
  EXPECT_FALSE(fs::exists(root / "home/.local"));
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

} // namespace
} // namespace vexa

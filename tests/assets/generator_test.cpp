// vexa-assets remakes the delivered files: the same INI bytes, the same set of bitmaps.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

std::string GeneratorProgram() { return test::BuildFolder() + "/assets/generator/vexa-assets"; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::set<std::string> FilesWithExtension(const std::string& folder, const std::string& extension) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) names.insert(entry.path().filename().string());
  return names;
}

// Exit code of vexa-assets run with arguments, -1 when it crashed or hung.
int RunGenerator(const QStringList& arguments) {
  QProcess process;
  process.start(QString::fromStdString(GeneratorProgram()), arguments);
  if (!process.waitForFinished(120000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class Generator : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(GeneratorProgram())) << GeneratorProgram();
  }
  void CopyTextSources() { fs::copy(test::AssetsFolder() + "/text", out_ / "text"); }
  QStringList OutFolder() const { return {QString::fromStdString(out_.Path())}; }

  test::TempFolder out_;
};

TEST_F(Generator, RemakesTheDeliveredIniFilesByteForByte) {
  CopyTextSources();
  ASSERT_EQ(RunGenerator(OutFolder()), 0);
  const std::set<std::string> delivered = FilesWithExtension(test::AssetsFolder(), ".ini");
  ASSERT_EQ(FilesWithExtension(out_.Path(), ".ini"), delivered);
  for (const std::string& name : delivered)
    EXPECT_EQ(out_.ReadFile(name), ReadWhole(test::AssetsFolder() + "/" + name)) << name;
}

TEST_F(Generator, DrawsEveryDeliveredBitmap) {
  CopyTextSources();
  ASSERT_EQ(RunGenerator(OutFolder()), 0);
  EXPECT_EQ(FilesWithExtension(out_.Path(), ".bmp"),
            FilesWithExtension(test::AssetsFolder(), ".bmp"));
}

// The desktop icons: hicolor's PNG sizes with a transparent corner, and an SVG; the committed
// icons are the generator's (same names, same sizes).
TEST_F(Generator, DrawsTheDesktopIconsAsCommitted) {
  CopyTextSources();
  ASSERT_EQ(RunGenerator(OutFolder()), 0);
  std::set<std::string> drawn, committed;
  for (const auto& entry : fs::recursive_directory_iterator(out_ / "icons"))
    if (entry.is_regular_file()) drawn.insert(fs::relative(entry.path(), out_ / "icons").string());
  for (const auto& entry : fs::recursive_directory_iterator(test::AssetsFolder() + "/icons"))
    if (entry.is_regular_file())
      committed.insert(fs::relative(entry.path(), test::AssetsFolder() + "/icons").string());
  EXPECT_EQ(drawn, committed);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + "/vexa.png";
    ASSERT_TRUE(drawn.count(name)) << name;
    const QImage icon(QString::fromStdString(out_ / ("icons/" + name)));
    EXPECT_EQ(icon.size(), QSize(size, size)) << name;
    EXPECT_TRUE(icon.hasAlphaChannel()) << name;
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name;
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << name;
  }
  const std::string svg = out_.ReadFile("icons/scalable/vexa.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(Generator, ReportsFailureWhenItsTextSourcesAreMissing) {
  EXPECT_NE(RunGenerator(OutFolder()), 0);
  EXPECT_TRUE(FilesWithExtension(out_.Path(), ".ini").empty());
}

TEST_F(Generator, ReportsFailureWithoutAFolder) { EXPECT_NE(RunGenerator({}), 0); }

} // namespace
} // namespace vexa

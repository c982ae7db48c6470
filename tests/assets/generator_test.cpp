// vexa-assets remakes the delivered files: the same INI bytes, the same set of bitmaps.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// The built generator, found under the build folder.
std::string GeneratorProgram() { return test::BuildFolder() + "/assets/generator/vexa-assets"; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Names only, from the top level only, kept in a set so comparisons ignore directory order.
std::set<std::string> FilesWithExtension(const std::string& folder, const std::string& extension) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == extension) names.insert(entry.path().filename().string());
  return names;
}

// Exit code of vexa-assets run with arguments, -1 when it crashed or hung.
int RunGenerator(const QStringList& arguments) {
  // Started with the given arguments and waited on for up to 120000 ms, two minutes.
  QProcess process;
  process.start(QString::fromStdString(GeneratorProgram()), arguments);
  // waitForFinished is false on a timeout and when the program never started; both count as -1.
  if (!process.waitForFinished(120000)) return -1;
  // A crash gives -1, so only the code of a normal exit is returned.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Each test gets a fresh TempFolder as the generator's output folder.
class Generator : public ::testing::Test {
protected:
  // A failed ASSERT in SetUp skips the test body, so a missing program fails every test at once
  // with its path shown.
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(GeneratorProgram())) << GeneratorProgram();
  }
  // The generator reads its text sources from the output folder; the failure test below runs
  // without them.
  void CopyTextSources() { fs::copy(test::AssetsFolder() + "/text", out_ / "text"); }
  // The output folder is the generator's only argument.
  QStringList OutFolder() const { return {QString::fromStdString(out_.Path())}; }

  test::TempFolder out_;
};

// The same INI names first, then each file's bytes equal to those of the delivered one.
TEST_F(Generator, RemakesTheDeliveredIniFilesByteForByte) {
  CopyTextSources();
  ASSERT_EQ(RunGenerator(OutFolder()), 0);
  const std::set<std::string> delivered = FilesWithExtension(test::AssetsFolder(), ".ini");
  // The ASSERT stops here, so a missing file is reported as a difference of names, not as an empty
  // read.
  ASSERT_EQ(FilesWithExtension(out_.Path(), ".ini"), delivered);
  for (const std::string& name : delivered)
    EXPECT_EQ(out_.ReadFile(name), ReadWhole(test::AssetsFolder() + "/" + name)) << name;
}

// Only the sets of bitmap names are compared, not the bitmaps' bytes.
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
  // Paths relative to each icons folder, e.g. "16x16/vexa.png", so the two trees compare as sets.
  for (const auto& entry : fs::recursive_directory_iterator(out_ / "icons"))
    if (entry.is_regular_file()) drawn.insert(fs::relative(entry.path(), out_ / "icons").string());
  for (const auto& entry : fs::recursive_directory_iterator(test::AssetsFolder() + "/icons"))
    if (entry.is_regular_file())
      committed.insert(fs::relative(entry.path(), test::AssetsFolder() + "/icons").string());
  EXPECT_EQ(drawn, committed);
  // The PNG sizes of the hicolor icon theme.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + "/vexa.png";
    ASSERT_TRUE(drawn.count(name)) << name;
    const QImage icon(QString::fromStdString(out_ / ("icons/" + name)));
    EXPECT_EQ(icon.size(), QSize(size, size)) << name;
    EXPECT_TRUE(icon.hasAlphaChannel()) << name;
    // The top-left corner must be fully transparent and the centre fully opaque.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name;
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << name;
  }
  const std::string svg = out_.ReadFile("icons/scalable/vexa.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// The Windows programs' icons: an icon file holding each size as a PNG picture that decodes to
// that size, as the resource compiler and Windows read it.
TEST_F(Generator, DrawsTheWindowsIconsAsIconFilesOfPngPictures) {
  CopyTextSources();
  ASSERT_EQ(RunGenerator(OutFolder()), 0);
  for (const std::string name : {"icons/windows/vexa.ico", "icons/windows/VexaSetup.ico"}) {
    const std::string file = out_.ReadFile(name);
    ASSERT_GE(file.size(), 6u) << name;
    // Little-endian readers over the icon file; u32 joins two u16 values, low half first.
    const auto u16 = [&](size_t at) {
      return static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8;
    };
    const auto u32 = [&](size_t at) { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    // The icon file header: a reserved zero, type 1 at offset 2, the picture count at offset 4.
    EXPECT_EQ(u16(0), 0) << name;
    EXPECT_EQ(u16(2), 1) << name; // an icon, not a cursor
    const std::vector<int> sizes{16, 24, 32, 48, 256};
    ASSERT_EQ(u16(4), sizes.size()) << name;
    for (size_t i = 0; i < sizes.size(); ++i) {
      // Directory entries of 16 bytes follow the 6-byte header; an entry's first byte is the
      // width, with 256 written as 0, hence sizes[i] % 256.
      const size_t entry = 6 + 16 * i;
      EXPECT_EQ(static_cast<uint8_t>(file[entry]), sizes[i] % 256) << name << " " << sizes[i];
      // Bytes 8 to 11 of an entry give the picture's length, bytes 12 to 15 its offset in the
      // file.
      const uint32_t length = u32(entry + 8), offset = u32(entry + 12);
      // Summed in size_t, so a large offset plus a length cannot wrap around in 32 bits and pass.
      ASSERT_LE(size_t{offset} + length, file.size()) << name;
      const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(file.data() + offset),
                                              static_cast<int>(length), "PNG");
      EXPECT_EQ(picture.size(), QSize(sizes[i], sizes[i])) << name;
    }
  }
  // The program's icon and the setup icon must differ.
  EXPECT_NE(out_.ReadFile("icons/windows/vexa.ico"), out_.ReadFile("icons/windows/VexaSetup.ico"));
}

// Without CopyTextSources the generator has no texts: it must fail and leave no INI file behind.
TEST_F(Generator, ReportsFailureWhenItsTextSourcesAreMissing) {
  EXPECT_NE(RunGenerator(OutFolder()), 0);
  EXPECT_TRUE(FilesWithExtension(out_.Path(), ".ini").empty());
}

// Run with no output folder at all.
TEST_F(Generator, ReportsFailureWithoutAFolder) { EXPECT_NE(RunGenerator({}), 0); }

} // namespace
} // namespace vexa

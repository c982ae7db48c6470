// The files delivered beside the program: settings, message texts in six languages, bitmaps.
#include "pictures/BmpFile.h"
#include "os/IniFile.h"
#include "pictures/PictureDrawing.h"
#include "texts/TextCodec.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// The name may carry a subfolder, as "text/System.ini.utf8" does in the line-ending test.
std::string AssetPath(const std::string& name) { return test::AssetsFolder() + "/" + name; }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which
// callers check with ASSERT_FALSE(....empty()).
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The INI file is opened afresh for each key, so every call reads the delivered file as it is on
// disk.
std::string Setting(const std::string& file, const std::string& section, const std::string& key) {
  return IniFile(AssetPath(file)).ReadString(section, key);
}

// ---- Windows bitmap header, read from the bytes of the file.

uint32_t U32(const std::string& bytes, size_t at) {
  // Little-endian: the loop starts at the highest byte and shifts each lower one in below it, so
  // the bytes 36 00 00 00 give 54.
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The low byte comes first, as in U32.
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The fields stay zero and valid stays false when the bytes are not a bitmap.
struct BmpHeader {
  bool valid = false;
  int32_t width = 0, height = 0;
  uint16_t bitsPerPixel = 0;
  uint32_t compression = 0, pixelOffset = 0, fileSizeField = 0;
};

// The offsets are those of the Windows bitmap file header (14 bytes) followed by the 40-byte info
// header, 54 bytes in all.
BmpHeader ReadBmpHeader(const std::string& bytes) {
  BmpHeader header;
  // Fewer than 54 bytes cannot hold both headers, and bytes not starting with "BM" are no bitmap;
  // either returns the default header with valid false.
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return header;
  header.valid = true;
  header.fileSizeField = U32(bytes, 2);
  header.pixelOffset = U32(bytes, 10);
  // Width and height are signed in the format; a negative height would mean rows stored top down,
  // which the delivered-files test rules out.
  header.width = static_cast<int32_t>(U32(bytes, 18));
  header.height = static_cast<int32_t>(U32(bytes, 22));
  header.bitsPerPixel = U16(bytes, 28);
  header.compression = U32(bytes, 30);
  return header;
}

// A file that the program will show at exactly width x height.
void ExpectBitmap(const std::string& name, int width, int height) {
  SCOPED_TRACE(name);
  // A setting that names no file yields an empty name; it fails here, with the key in the trace,
  // rather than as a missing file.
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(fs::is_regular_file(AssetPath(name))) << "missing";
  // The ASSERT above has already stopped the test if the file is missing, so these bytes are never
  // those of an absent file.
  const BmpHeader header = ReadBmpHeader(ReadBytes(AssetPath(name)));
  ASSERT_TRUE(header.valid);
  EXPECT_EQ(header.width, width);
  EXPECT_EQ(header.height, height);
  // Every bitmap checked here must use 3 bytes per pixel, which the stride in the delivered-files
  // test also assumes.
  EXPECT_EQ(header.bitsPerPixel, 24);
}

// ---- printf-style conversions of a text, "%%" being no conversion.

std::vector<std::string> Conversions(const std::string& text) {
  // Collects each conversion as it appears, from its '%' through its conversion letter.
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // A doubled percent sign is skipped as a pair, so "100%% of them" yields nothing and "%%d" is
    // not read as "%d".
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    // Skips flags, width, precision and length letters; the first other character is the
    // conversion letter and is kept, so "%5.2f" stops at 'f' and yields "%5.2f".
    size_t end = text.find_first_not_of("-+ #0'123456789.*hlLqjzt", i + 1);
    // With no such character the rest of the text is taken: "ends with %" yields "%".
    end = end == std::string::npos ? text.size() : end + 1;
    found.push_back(text.substr(i, end - i));
    // Set to the last character taken, so the loop's ++i resumes just after the conversion.
    i = end - 1;
  }
  return found;
}

// Each case lists the conversions in order; "%%100'ü %s" shows that the digits and apostrophe
// after a skipped "%%" are not taken as flags.
TEST(ConversionScanner, FindsWhatPrintfWouldFill) {
  const struct {
    const char* text;
    std::vector<std::string> conversions;
  } cases[] = {
      {"Delete picture %d?", {"%d"}}, {"100%% of them", {}},
      {"%%d is literal", {}},         {"%5.2f and %ls%%", {"%5.2f", "%ls"}},
      {"%%100'ü %s", {"%s"}},         {"a % d", {"% d"}},
      {"ends with %", {"%"}},         {"no percent", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Conversions(c.text), c.conversions) << c.text;
}

// ---- The six message files.

struct Language {
  // Passed to CodePageOfLanguage to choose the code page the file's texts are decoded with.
  int mode;
  const char* file;
  const char* section;
  const char* prefix;
};

// Keys are built as prefix + "_Message" + number in the given section, e.g. "JPN_Message13" in
// section Japanese of System_JPN.ini.
constexpr Language kLanguages[] = {
    {0, "System.ini", "English", "Eng"},      {1, "System_TC.ini", "TraditionalChinese", "TC"},
    {2, "System_JPN.ini", "Japanese", "JPN"}, {3, "System_SC.ini", "SimpleChinese", "SC"},
    {4, "System_TR.ini", "Turkish", "TR"},    {5, "System_RUS.ini", "Russian", "RUS"},
};

// Messages are numbered 1 to kMessages inclusive.
constexpr int kMessages = 30;

// English message 5, for one, is key "Eng_Message5" of section English in System.ini.
std::string Message(const Language& language, int number) {
  return Setting(language.file, language.section,
                 std::string(language.prefix) + "_Message" + std::to_string(number));
}

// Decodes the raw INI bytes from the language's code page and returns them as UTF-8, the form the
// expected texts in these tests are written in.
std::string Shown(const Language& language, const std::string& bytes) {
  return DecodeText(bytes, CodePageOfLanguage(language.mode)).toStdString();
}

// Any byte of 0x80 or above counts, whatever the code page.
bool HasNonAscii(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return true;
  return false;
}

const std::string kReplacement = "\xEF\xBF\xBD";

// For each of the six files, messages 1 to 30 and the title must be present and must decode
// without a kReplacement sequence.
TEST(LanguageFiles, EveryMessageAndTitleIsPresentAndDecodesInTheLanguagesCodePage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    std::vector<std::string> texts;
    // texts[i] holds message i + 1; the title is pushed last, so it is traced as text 31.
    for (int n = 1; n <= kMessages; ++n) texts.push_back(Message(language, n));
    texts.push_back(
        Setting(language.file, language.section, std::string(language.prefix) + "_Title"));
    for (size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE("text " + std::to_string(i + 1));
      EXPECT_FALSE(texts[i].empty());
      EXPECT_EQ(Shown(language, texts[i]).find(kReplacement), std::string::npos);
      // A text in the legacy code page that happened to be valid UTF-8 would be shown as UTF-8.
      if (HasNonAscii(texts[i])) {
        EXPECT_FALSE(IsValidUtf8(texts[i]));
      }
    }
  }
}

// Message 13 must decode, in every language, to a text whose one conversion is "%d".
TEST(LanguageFiles, DeleteOneQuestionHasExactlyOneWholeNumberConversion) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    // Scanned after decoding, in the form the text is shown.
    EXPECT_EQ(Conversions(Shown(language, Message(language, 13))), std::vector<std::string>{"%d"});
  }
}

TEST(LanguageFiles, OnlyTheDeleteOneQuestionCarriesAConversion) {
  for (const Language& language : kLanguages) {
    for (int n = 1; n <= kMessages; ++n) {
      // Message 13 is covered by the test above.
      if (n == 13) continue;
      SCOPED_TRACE(std::string(language.file) + " message " + std::to_string(n));
      EXPECT_TRUE(Conversions(Shown(language, Message(language, n))).empty());
      // Only the delete-all question is formatted, so only there does "%%" become "%".
      if (n != 10) {
        // This looks at the undecoded bytes, so even a "%%" pair, which Conversions skips, fails
        // here for any message but 10.
        EXPECT_EQ(Message(language, n).find('%'), std::string::npos);
      }
    }
  }
}

// The English captions, '&' marking the accelerator letter as in the window's menus.
TEST(LanguageFiles, EnglishMenuAndCheckBoxTextsAreTheDesignCaptions) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {1, "&File"},
      {2, "Image"},
      {3, "Language"},
      {4, "&Help"},
      {5, "E&xit"},
      {6, "&About"},
      {19, "Show Magnification"},
      {20, "Show Ruler"},
  };
  // kLanguages[0] is the English file.
  for (const auto& c : cases) EXPECT_EQ(Message(kLanguages[0], c.number), c.text) << c.number;
}

// Messages 1, 4, 5 and 6 are the File, Help, Exit and About captions, as the English test shows;
// each must keep exactly one '&' in every language once decoded.
TEST(LanguageFiles, MenuCaptionsOfEveryLanguageKeepAnAccelerator) {
  for (const Language& language : kLanguages) {
    for (int n : {1, 4, 5, 6}) {
      const std::string text = Shown(language, Message(language, n));
      EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 1) << language.file << " " << n;
    }
  }
}

// Each delivered message file must use CR LF line ends and decode to the same text as its UTF-8
// source in text/.
TEST(LanguageFiles, LinesEndInCrLfAndMatchTheirUtf8Sources) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    const std::string bytes = ReadBytes(AssetPath(language.file));
    ASSERT_FALSE(bytes.empty());
    // Each LF must follow a CR; the i > 0 check keeps an LF at the very first byte from reading
    // before the string.
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
      }
    // The source is named after the delivered file with ".utf8" added, e.g.
    // text/System_TR.ini.utf8.
    std::string source = ReadBytes(AssetPath(std::string("text/") + language.file + ".utf8"));
    ASSERT_FALSE(source.empty());
    std::string expected;
    // A CR is put before each LF of the source, so "a\nb" becomes "a\r\nb", the line ends the
    // delivered file must have.
    for (char c : source) {
      if (c == '\n') expected.push_back('\r');
      expected.push_back(c);
    }
    // Decoded from the language's code page, the delivered bytes must equal that text exactly.
    EXPECT_EQ(Shown(language, bytes), expected);
  }
}

// ---- Launcher captions.

TEST(LauncherTexts, EveryLanguageHasTheThreeButtonCaptions) {
  // English is read from CompanyInfo.ini with suffix Eng, the others from their message files; the
  // order of the rows does not matter.
  const struct {
    int mode;
    const char* file;
    const char* suffix;
  } cases[] = {
      {0, "CompanyInfo.ini", "Eng"}, {1, "System_TC.ini", "TC"}, {3, "System_SC.ini", "SC"},
      {2, "System_JPN.ini", "JPN"},  {4, "System_TR.ini", "TR"}, {5, "System_RUS.ini", "RUS"},
  };
  for (const auto& c : cases) {
    for (const char* button : {"AP_Install_", "USB_Install_", "Exit_Install_"}) {
      const std::string key = button + std::string(c.suffix);
      SCOPED_TRACE(std::string(c.file) + " " + key);
      // The key is the button's prefix plus the suffix, e.g. "USB_Install_TC", read from section
      // Information in each file.
      const std::string text = Setting(c.file, "Information", key);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(DecodeText(text, CodePageOfLanguage(c.mode)).toStdString().find(kReplacement),
                std::string::npos);
    }
  }
}

TEST(LauncherTexts, CompanyInfoHoldsTheEnglishCaptionsAndTheVersion) {
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"Title", "Vadurir Ivovazevuv"},
      {"AP_Install_Eng", "Install Microscope Application"},
      {"USB_Install_Eng", "Install USB Driver"},
      {"Exit_Install_Eng", "Exit"},
  };
  // The English captions and the title must match these values exactly.
  for (const auto& c : cases)
    EXPECT_EQ(Setting("CompanyInfo.ini", "Information", c.key), c.value) << c.key;
  // The medium's version line is the version of the vexa it installs.
  EXPECT_EQ(Setting("CompanyInfo.ini", "Information", "VersionNumber"),
            Setting("System.ini", "Image_Envirnment", "Version_Info"));
}

// ---- Settings and the bitmaps they name.

TEST(SettingsFiles, SystemIniHoldsTheSettingsButNoStoredLanguage) {
  // The same title that CompanyInfo.ini holds, and a version present for the launcher test to
  // compare with.
  EXPECT_EQ(Setting("System.ini", "Image_Envirnment", "Company_Title"), "Vadurir Ivovazevuv");
  EXPECT_FALSE(Setting("System.ini", "Image_Envirnment", "Version_Info").empty());
  // With "absent" as the default, the check passes only when no LanguageMode key is stored.
  EXPECT_EQ(
      IniFile(AssetPath("System.ini")).ReadString("Image_Envirnment", "LanguageMode", "absent"),
      "absent");
}

// No byte of 0x80 or above may appear in either settings file, so neither depends on a code page.
TEST(SettingsFiles, SettingsAreOnlyAsciiText) {
  for (const char* file : {"System.ini", "CompanyInfo.ini"})
    EXPECT_FALSE(HasNonAscii(ReadBytes(AssetPath(file)))) << file;
}

// Each setting holds a file name in the assets folder; the file it names must be a 24-bit bitmap
// of the given size.
TEST(Bitmaps, FilesNamedBySettingsExistWithTheSizeTheyAreShownAt) {
  const struct {
    const char* file;
    const char* section;
    const char* key;
    int width, height;
  } cases[] = {
      {"System.ini", "Image_Envirnment", "Icon_File", 32, 32},
      {"System.ini", "Image_Envirnment", "Startup_BMP", 320, 240},
      {"System.ini", "Image_Envirnment", "SmallLogo", 74, 43},
      {"CompanyInfo.ini", "Information", "Icon_File", 32, 32},
      {"CompanyInfo.ini", "Information", "Startup_BMP", 320, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.key);
    ExpectBitmap(Setting(c.file, c.section, c.key), c.width, c.height);
  }
}

TEST(Bitmaps, ButtonGlyphsAndTheAboutLogoHaveTheirSizes) {
  const struct {
    const char* name;
    int width, height;
  } cases[] = {
      {"Connect.bmp", 48, 48},      {"Disconnect.bmp", 48, 48},      {"Camera-On.bmp", 48, 48},
      {"Camera-Off.bmp", 48, 48},   {"Small_Logo.bmp", 81, 57},      {"Glyph_Download.bmp", 48, 48},
      {"Glyph_Upload.bmp", 48, 48}, {"Glyph_Save.bmp", 48, 48},      {"Glyph_SaveAll.bmp", 48, 48},
      {"Glyph_Delete.bmp", 48, 48}, {"Glyph_DeleteAll.bmp", 48, 48}, {"Glyph_SnapShot.bmp", 48, 48},
      {"Glyph_Exit.bmp", 48, 48},   {"Glyph_Lock.bmp", 44, 32},      {"Glyph_ZoomOut.bmp", 44, 32},
      {"Glyph_ZoomIn.bmp", 44, 32}, {"Glyph_Up.bmp", 64, 24},        {"Glyph_Down.bmp", 64, 24},
      {"Glyph_Left.bmp", 24, 64},   {"Glyph_Right.bmp", 24, 64},     {"Glyph_Central.bmp", 32, 32},
  };
  // Each glyph and the about logo are checked as in ExpectBitmap, each at its listed size.
  for (const auto& c : cases) ExpectBitmap(c.name, c.width, c.height);
}

// Only the top level of the assets folder is read, and the names come in no set order.
std::vector<std::string> DeliveredBitmaps() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(test::AssetsFolder()))
    if (entry.path().extension() == ".bmp") names.push_back(entry.path().filename().string());
  return names;
}

TEST(Bitmaps, EveryBitmapIsAWholeUncompressedBottomUpFileThatLoads) {
  const std::vector<std::string> names = DeliveredBitmaps();
  // At least 26 files, so a wrong or empty folder cannot pass the loop below with nothing to
  // check.
  ASSERT_GE(names.size(), 26u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadBytes(AssetPath(name));
    const BmpHeader header = ReadBmpHeader(bytes);
    ASSERT_TRUE(header.valid);
    // Compression 0 is the uncompressed form.
    EXPECT_EQ(header.compression, 0u);
    // A positive height means the rows are stored bottom up.
    EXPECT_GT(header.height, 0);
    // Rows of 3 bytes per pixel are padded to a multiple of 4: width 81 gives 243 bytes, rounded
    // up to 244.
    const uint32_t stride = (static_cast<uint32_t>(header.width) * 3 + 3) & ~3u;
    // The file must end exactly after the last row, neither cut short nor followed by extra bytes.
    EXPECT_EQ(bytes.size(), header.pixelOffset + stride * static_cast<uint32_t>(header.height));
    // The size field at offset 2 must agree with the real length.
    EXPECT_EQ(header.fileSizeField, bytes.size());
    QImage bitmap;
    std::string error;
    // The program's own reader must load the file too, and give the size the header states.
    ASSERT_TRUE(ReadBmp(AssetPath(name), bitmap, &error)) << error;
    EXPECT_EQ(bitmap.width(), header.width);
    EXPECT_EQ(bitmap.height(), header.height);
  }
}

// Eight or more distinct pixel values tell a drawing from a file filled with one or a few colours.
TEST(Bitmaps, EveryBitmapShowsADrawingNotAPlainFill) {
  for (const std::string& name : DeliveredBitmaps()) {
    QImage bitmap;
    ASSERT_TRUE(ReadBmp(AssetPath(name), bitmap));
    std::set<QRgb> colours;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x) colours.insert(bitmap.pixel(x, y));
    EXPECT_GE(colours.size(), 8u) << name;
  }
}

} // namespace
} // namespace vexa

// Start-up of the launcher window: missing files, the icon and start-up picture, caption and
// version line.
#include <gtest/gtest.h>

#include <QPixmap>

#include "tests/launcher/LauncherFixture.h"

namespace vexa::test {
using namespace vexa::setup;
namespace {

// The text of the box shown for each missing file.
const char* const kLoadFail = "Load system parameter fail";
const char* const kErrorMessage = "Error Message";

// Checks text, caption and buttons only; the box's icon is not examined.
void ExpectMissingFileBox(const BoxRequest& box) {
  EXPECT_EQ(box.text, kLoadFail);
  EXPECT_EQ(box.caption, kErrorMessage);
  EXPECT_EQ(box.buttons, BoxButtons::Ok);
}

// Tells the load-error box from a missing-file box by caption, error icon and any non-empty text
// other than kLoadFail.
void ExpectLoadErrorBox(const BoxRequest& box) {
  EXPECT_EQ(box.caption, "VexaSetup");
  EXPECT_EQ(box.icon, BoxIcon::Error);
  EXPECT_EQ(box.buttons, BoxButtons::Ok);
  EXPECT_FALSE(box.text.empty());
  EXPECT_NE(box.text, kLoadFail);
}

// The texts the window has when no file changes them; this version line has no blank after
// Version, unlike the Version 9.7 built from CompanyInfo.ini.
void ExpectBuiltInTexts(const SetupWindow& form) {
  EXPECT_EQ(form.windowTitle(), "Vadurir Ivovazevuv");
  EXPECT_EQ(form.versionLine->text(), "Version3.1");
  EXPECT_EQ(ButtonTexts(form),
            (std::vector<QString>{"Install Microscope Application", "Install USB Driver", "Exit"}));
}

// Files left out of the launcher folder, and the number of missing-file boxes expected.
struct MissingCase {
  std::set<std::string> missing;
  size_t boxes;
};

class LauncherMissingLanguageFiles : public ::testing::TestWithParam<MissingCase> {};

// Language files are optional for start-up: each missing one gives one box, the rest of the
// start goes on.
TEST_P(LauncherMissingLanguageFiles, ShowOneBoxEachAndStartOn) {
  TempFolder folder;
  WriteLauncherFolder(folder, GetParam().missing);
  LauncherUnderTest launcher(folder.Path());

  const std::vector<BoxRequest> boxes = launcher.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), GetParam().boxes);
  for (const BoxRequest& box : boxes) ExpectMissingFileBox(box);
  // Caption and version line still come from CompanyInfo.ini, which is present in every case.
  EXPECT_EQ(launcher.form->windowTitle(), "Fixture Title");
  EXPECT_EQ(launcher.form->versionLine->text(), "Version 9.7");
}

// The expected count equals the number of missing files, up to all five language files.
INSTANTIATE_TEST_SUITE_P(Files, LauncherMissingLanguageFiles,
                         ::testing::Values(MissingCase{{}, 0}, MissingCase{{"System_TC.ini"}, 1},
                                           MissingCase{{"System_RUS.ini"}, 1},
                                           MissingCase{{"System_SC.ini", "System_JPN.ini"}, 2},
                                           MissingCase{
                                               {"System_TC.ini", "System_SC.ini", "System_JPN.ini",
                                                "System_TR.ini", "System_RUS.ini"},
                                               5}));

// The order of reading is visible through files that appear while a box is shown: each box
// writes the next file of a list. Read in the order CompanyInfo, TC, SC, JPN, TR, RUS, every
// second language file appears just before it is read.
class FilesAppearingOnBoxes : public ScriptedDialogs {
public:
  // Keeps folder by reference, so the folder must outlive these dialogs.
  FilesAppearingOnBoxes(const TempFolder& folder, std::vector<std::string> files)
      : folder_(folder), files_(std::move(files)) {}
  BoxAnswer MessageBox(const BoxRequest& request) override {
    // The file is written before the box is answered, so it already exists when the launcher goes
    // on to its next read; once the list is used up, boxes pass through unchanged.
    if (next_ < files_.size()) folder_.WriteFile(files_[next_++], "[Information]\r\n");
    return ScriptedDialogs::MessageBox(request);
  }

private:
  const TempFolder& folder_;
  std::vector<std::string> files_;
  // Index of the next entry of files_ to write.
  size_t next_ = 0;
};

struct OrderCase {
  const char* name;
  bool companyInfoPresent;
  std::vector<std::string> appearing; // one per box
  // How many missing-file boxes come first.
  size_t missingFileBoxes;
};

class LauncherReadingOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LauncherReadingOrder, ShowsOneBoxPerFileMissingWhenItsTurnComes) {
  TempFolder folder;
  // Everything is written, then the files named from index 1 of Captions() on are removed; entry 0
  // is left alone.
  if (GetParam().companyInfoPresent) {
    WriteLauncherFolder(folder);
    for (size_t i = 1; i < Captions().size(); ++i)
      std::filesystem::remove(folder / Captions()[i].file);
  }
  EnsureApplication();
  ScopedCurrentDirectory inFolder(folder.Path());
  FilesAppearingOnBoxes dialogs(folder, GetParam().appearing);
  RecordingShell shell;
  // Only two hooks are given: the locale answers 0409 and the second hook drops its number.
  SetupWindow form(dialogs, shell, {[] { return std::string("0409"); }, [](int) {}});

  const std::vector<BoxRequest> boxes = dialogs.Boxes();
  // Checked before indexing, so the loop below cannot read past the boxes.
  ASSERT_GE(boxes.size(), GetParam().missingFileBoxes);
  for (size_t i = 0; i < GetParam().missingFileBoxes; ++i) ExpectMissingFileBox(boxes[i]);
  // Without CompanyInfo.ini the icon cannot be loaded: one error box follows.
  const size_t errorBoxes = GetParam().companyInfoPresent ? 0 : 1;
  // No box may follow beyond the missing-file boxes and the one icon error.
  ASSERT_EQ(boxes.size(), GetParam().missingFileBoxes + errorBoxes);
  if (errorBoxes) ExpectLoadErrorBox(boxes.back());
}

// Either way three of the six files are missing when their turn comes, so three boxes; in the
// first case CompanyInfo.ini never appears, which adds the icon error. The lambda names each case
// by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherReadingOrder,
    ::testing::Values(
        // CompanyInfo (TC appears), SC (JPN appears), TR (RUS appears).
        OrderCase{"NothingThere", false, {"System_TC.ini", "System_JPN.ini", "System_RUS.ini"}, 3},
        // TC (SC appears), JPN (TR appears), RUS.
        OrderCase{"OnlyCompanyInfo", true, {"System_SC.ini", "System_TR.ini"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// With an empty folder all six files are missing, CompanyInfo.ini and five language files, so six
// boxes precede the icon error.
TEST(LauncherNoFiles, ShowsSixBoxesThenTheIconErrorAndKeepsTheBuiltInTexts) {
  TempFolder folder;
  // Although the locale is 0411, the built-in texts stay, since nothing was loaded.
  LauncherUnderTest launcher(folder.Path(), "0411");

  const std::vector<BoxRequest> boxes = launcher.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 7u);
  for (size_t i = 0; i < 6; ++i) ExpectMissingFileBox(boxes[i]);
  ExpectLoadErrorBox(boxes[6]);
  ExpectBuiltInTexts(*launcher.form);
  // The built-in start-up picture is 320 x 240.
  EXPECT_EQ(launcher.form->picture->size(), QSize(320, 240));
}

// companyKeys replaces the keys of CompanyInfo.ini; missing names files left out of the folder.
struct LoadFailureCase {
  const char* name;
  std::string companyKeys;
  std::set<std::string> missing;
};

class LauncherLoadFailure : public ::testing::TestWithParam<LoadFailureCase> {};

// A failed icon or start-up picture shows one error box and skips caption, version line and
// language; the window keeps its built-in texts and its buttons still work.
TEST_P(LauncherLoadFailure, SkipsTheRestOfTheStart) {
  TempFolder folder;
  WriteLauncherFolder(folder, GetParam().missing, GetParam().companyKeys);
  LauncherUnderTest launcher(folder.Path(), "0411");

  const std::vector<BoxRequest> boxes = launcher.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  ExpectLoadErrorBox(boxes[0]);
  ExpectBuiltInTexts(*launcher.form);

  // The clicks run with folder as current directory, as construction did.
  ScopedCurrentDirectory inFolder(folder.Path());
  launcher.form->installApplicationButton->click();
  launcher.form->exitButton->click();
  // The install button still starts one program although start-up was cut short.
  EXPECT_EQ(launcher.shell.started.size(), 1u);
  // The exit button passes 0 to the exit hook, once.
  EXPECT_EQ(launcher.exits, std::vector<int>{0});
}

// PictureKeyEmpty leaves the Startup_BMP key out altogether; IconIsAFolder and IconNotAPicture
// name a path that exists but is no picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherLoadFailure,
    ::testing::Values(
        LoadFailureCase{"IconKeyEmpty", "Icon_File=\r\nStartup_BMP=pictures\\start.bmp\r\n", {}},
        LoadFailureCase{
            "IconIsAFolder", "Icon_File=pictures\r\nStartup_BMP=pictures\\start.bmp\r\n", {}},
        LoadFailureCase{"IconMissing", kCompanyKeys, {"icon.bmp"}},
        LoadFailureCase{"IconNotAPicture",
                        "Icon_File=System_TC.ini\r\nStartup_BMP=pictures\\start.bmp\r\n",
                        {}},
        LoadFailureCase{"PictureKeyEmpty", "Icon_File=icon.bmp\r\n", {}},
        LoadFailureCase{"PictureMissing", kCompanyKeys, {"start.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct VersionCase {
  std::string keys;
  QString line;
};

class LauncherVersionLine : public ::testing::TestWithParam<VersionCase> {};

// The line is Version, a blank and the value as read.
TEST_P(LauncherVersionLine, IsVersionBlankAndTheValue) {
  TempFolder folder;
  WriteLauncherFolder(
      folder, {}, "Icon_File=icon.bmp\r\nStartup_BMP=pictures\\start.bmp\r\n" + GetParam().keys);
  LauncherUnderTest launcher(folder.Path());
  const QLabel& label = *launcher.form->versionLine;
  EXPECT_EQ(label.text(), GetParam().line);
  // The label must be at least as wide as its text needs, so long values are not cut.
  EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.text())); // not cut
}

// An absent key and an empty value both give Version with a trailing blank; the lowercase key with
// blanks and quotes still gives 1.0, so the key ignores case and blanks and quotes around the
// value are dropped, while blanks inside a value are kept.
INSTANTIATE_TEST_SUITE_P(Values, LauncherVersionLine,
                         ::testing::Values(VersionCase{"VersionNumber=3.2\r\n", "Version 3.2"},
                                           VersionCase{"", "Version "},
                                           VersionCase{"versionnumber = \"1.0\" \r\n",
                                                       "Version 1.0"},
                                           VersionCase{"VersionNumber=\r\n", "Version "},
                                           VersionCase{"VersionNumber=3.1 build 20240517\r\n",
                                                       "Version 3.1 build 20240517"}));

TEST(LauncherCaption, IsTheTitleOfCompanyInfoEvenWhenEmpty) {
  TempFolder folder;
  // CompanyInfo.ini without a Title key gives an empty caption, not the built-in one.
  WriteLauncherFolder(folder, {}, "Icon_File=icon.bmp\r\nStartup_BMP=pictures\\start.bmp\r\n");
  LauncherUnderTest untitled(folder.Path());
  EXPECT_EQ(untitled.form->windowTitle(), "");

  // The title holds a byte that is not valid UTF-8; the expected caption shows the file's bytes
  // are converted, not read as UTF-8.
  folder.WriteFile("CompanyInfo.ini",
                   "[Information]\r\nTitle=Caf\xe9 Setup\r\nIcon_File=icon.bmp\r\n"
                   "Startup_BMP=pictures\\start.bmp\r\n");
  // A second window reads the rewritten file; the first keeps its empty caption.
  LauncherUnderTest titled(folder.Path());
  EXPECT_EQ(titled.form->windowTitle(), QString::fromUtf8("Café Setup"));
}

TEST(LauncherPictures, IconAndStartupPictureAreShown) {
  TempFolder folder;
  WriteLauncherFolder(folder);
  LauncherUnderTest launcher(folder.Path());

  EXPECT_FALSE(launcher.form->windowIcon().isNull());
  // The icon is drawn at 32 x 32 and its centre pixel must be pure blue.
  const QImage icon = launcher.form->windowIcon().pixmap(32, 32).toImage();
  EXPECT_EQ(QColor(icon.pixel(16, 16)), QColor(0, 0, 255));

  QLabel* image = launcher.form->picture;
  // The picture label sits at the panel's origin, at the start-up picture's size.
  EXPECT_EQ(image->geometry(), QRect(0, 0, kStartupWidth, kStartupHeight));
  const QImage shown = image->grab().toImage();
  // Both opposite corners carry the start-up colour, so the picture fills the label.
  EXPECT_EQ(QColor(shown.pixel(0, 0)), kStartupColour);
  EXPECT_EQ(QColor(shown.pixel(kStartupWidth - 1, kStartupHeight - 1)), kStartupColour);
}

// A start-up picture larger than the panel is shown from its top-left corner, cut by the panel.
TEST(LauncherPictures, LargePictureIsCutByThePanel) {
  TempFolder folder;
  WriteLauncherFolder(folder);
  // A yellow pixel at the top-left corner of a green 400 x 300 picture marks where the panel's
  // view begins.
  QImage large(400, 300, QImage::Format_RGB32);
  large.fill(QColor(0, 200, 0));
  large.setPixel(0, 0, qRgb(255, 255, 0));
  large.save(QString::fromStdString(folder / "pictures/start.bmp"), "BMP");
  LauncherUnderTest launcher(folder.Path());

  // The label takes the picture's own size; only the panel stays 320 x 240.
  EXPECT_EQ(launcher.form->picture->size(), QSize(400, 300));
  EXPECT_EQ(launcher.form->picturePanel->size(), QSize(320, 240));
  const QImage panel = launcher.form->picturePanel->grab().toImage();
  EXPECT_EQ(panel.size(), QSize(320, 240));
  // The marker at (0, 0) shows the picture is neither scaled nor centred; (319, 239) is still
  // green, inside the picture.
  EXPECT_EQ(QColor(panel.pixel(0, 0)), QColor(255, 255, 0));
  EXPECT_EQ(QColor(panel.pixel(319, 239)), QColor(0, 200, 0));
}

} // namespace
} // namespace vexa::test

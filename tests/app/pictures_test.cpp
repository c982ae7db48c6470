// Pictures through the window against the simulator: download with its bar, boxes and cache
// files; an empty list, no list, a picture that never arrives; showing a row with overlays;
// save, save all, delete one and delete all.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "app/PicturePane.h"
#include "pictures/BmpFile.h"
#include "os/FileBytes.h"
#include "pictures/PictureDrawing.h"
#include "scale/CalibrationFile.h"
#include "pictures/JpegCodec.h"
#include "scale/JpegDensity.h"
#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

// Three pictures, each with its own zoom code, so rows, packets and saved densities can tell them
// apart by zoom.
sim::SimConfig ThreePictures() {
  sim::SimConfig config;
  config.pictures = 3;
  config.zoomCodes = {0x00, 0x21, 0x2F};
  return config;
}

// A harness that is already connected when it is built. It records every value the progress bar
// takes in bar, so a test can check the whole sequence after one download.
struct Downloaded : MicroscopeHarness {
  std::vector<int> bar;

  explicit Downloaded(sim::SimConfig config = ThreePictures()) : MicroscopeHarness(config) {
    EXPECT_TRUE(Connect());
    // The bar is hooked up only after Connect, so only values set by the test's own actions are
    // recorded.
    QObject::connect(&Widget<QProgressBar>(Window(), "ProgressBar1"), &QProgressBar::valueChanged,
                     [this](int value) { bar.push_back(value); });
  }

  // Clicks Download and waits for the box that ends it and for the end of the procedure;
  // gives the boxes shown meanwhile.
  std::vector<BoxRequest> Download(milliseconds limit = kPatience) {
    // The box count taken before the click marks where this download's boxes begin.
    const size_t before = Boxes().size();
    Button(Window(), "DownloadBtn").click();
    // WaitForBoxes returns once one more box exists. WaitUntilIdle then lets the procedure finish,
    // so the list, cache and buttons are settled before the caller checks them.
    EXPECT_TRUE(WaitForBoxes(before + 1, limit));
    EXPECT_TRUE(WaitUntilIdle());
    const std::vector<BoxRequest> all = Boxes();
    // min keeps the start inside the vector should fewer boxes exist than were counted.
    return std::vector<BoxRequest>(all.begin() + static_cast<long>(std::min(before, all.size())),
                                   all.end());
  }

  MainWindow& Window() { return vexa.Window(); }
  QTreeWidget& List() { return Widget<QTreeWidget>(Window(), "ListView1"); }
  // The still picture shown over the preview.
  const QImage& Still() { return Widget<PicturePane>(Window(), "Image4").Picture(); }
  // The configured cache folder is joined with the picture number and .bmp as plain strings, so 2
  // gives <cacheFolder>2.bmp with no separator added.
  std::string CacheFile(uint32_t number) {
    return Window().State().config.cacheFolder + std::to_string(number) + ".bmp";
  }
  void ClickRow(int row) { vexa::test::ClickRow(List(), row); }
};

// What the download of three pictures sends.
const std::vector<std::string> kDownloadOfThree = {"F8 21 00 00", "F8 22 04 00", "01 00 00 00",
                                                   "F8 22 04 00", "02 00 00 00", "F8 22 04 00",
                                                   "03 00 00 00"};

// Takes packets by value and appends more to that copy, so constants such as kDownloadOfThree stay
// unchanged.
std::vector<std::string> Then(std::vector<std::string> packets,
                              const std::vector<std::string>& more) {
  packets.insert(packets.end(), more.begin(), more.end());
  return packets;
}

// One string per row: the name, size and third column joined by single spaces.
std::vector<std::string> Rows(const QTreeWidget& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list.topLevelItem(i);
    rows.push_back((item->text(0) + ' ' + item->text(1) + ' ' + item->text(2)).toStdString());
  }
  return rows;
}

// A pixel counts as red when its red channel is above 200 and green and blue are both below 60.
// The channels are read from the QRgb at shifts 16, 8 and 0.
bool IsRed(QRgb c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 60 && (c & 0xFF) < 60; }

} // namespace

TEST(Pictures, DownloadOfThreeFillsTheListTheBarAndTheCache) {
  Downloaded run;
  const auto boxes = run.Download();
  MainWindow& window = run.Window();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, run.Message(message::DownloadFinished));
  EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(run.PacketsAfterConnect(), kDownloadOfThree);
  // The expected values fit a bar that climbs to 80 in equal steps per list entry, then to 100 in
  // equal steps per picture, with fractions dropped, and returns to 0. For three, 80/3 gives 26,
  // 53, 80, and 80 plus thirds of 20 gives 86, 93, 100.
  EXPECT_EQ(run.bar, (std::vector<int>{26, 53, 80, 86, 93, 100, 0}));
  const std::vector<PictureEntry> table = window.Session().ListedPictures().Entries();
  ASSERT_EQ(table.size(), 3u);
  // Pads the size to eight digits with leading zeros, so 4321 becomes 00004321; a longer number is
  // kept whole.
  auto size = [&](int i) {
    std::string digits = std::to_string(table[i].size);
    return std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
  };
  EXPECT_EQ(Rows(run.List()), (std::vector<std::string>{"00000001.jpg " + size(0) + " 7",
                                                        "00000002.jpg " + size(1) + " 32",
                                                        "00000003.jpg " + size(2) + " 108"}));
  for (uint32_t number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    QImage cached;
    // Each cache file must be a 320x240 RGB888 BMP.
    ASSERT_TRUE(ReadBmp(run.CacheFile(number), cached));
    EXPECT_EQ(cached.width(), 320);
    EXPECT_EQ(cached.height(), 240);
    EXPECT_EQ(cached.format(), QImage::Format_RGB888);
    // The zoom correction keeps the centre: the cache's centre is the picture's centre.
    const std::vector<ListedPicture> downloaded = window.Session().ListedPictures().Downloaded();
    ASSERT_EQ(downloaded.size(), 3u);
    const SharedBytes& data = downloaded[number - 1].jpeg;
    ASSERT_TRUE(data);
    QImage source;
    ASSERT_TRUE(DecodeJpegBytes(source, data->data(), data->size()));
    // Only the centre pixel is compared, each channel within 40, so the check is about placement
    // rather than exact pixel values.
    const QRgb a = cached.pixel(160, 120), b = source.pixel(160, 120);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int(a >> shift & 0xFF), int(b >> shift & 0xFF), 40);
  }
  // Both buttons being enabled again shows the procedure has ended.
  EXPECT_TRUE(Button(window, "DownloadBtn").isEnabled() && Button(window, "CameraBtn").isEnabled());
}

// With no pictures, only the list request is sent, and an information box comes instead of a list.
TEST(Pictures, EmptyListShowsMessage8AndNoList) {
  sim::SimConfig config;
  config.pictures = 0;
  Downloaded run(config);
  run.Download();
  EXPECT_EQ(run.Boxes().back().text, run.Message(message::NoPictures));
  EXPECT_EQ(run.Boxes().back().icon, BoxIcon::Information);
  EXPECT_EQ(run.List().topLevelItemCount(), 0);
  EXPECT_EQ(run.PacketsAfterConnect(), std::vector<std::string>{"F8 21 00 00"});
}

TEST(Pictures, NoListInTimeShowsMessage9) {
  Downloaded run;
  // Stopping the simulator leaves the list request unanswered, so the download ends in an error
  // box.
  run.microscope->Stop();
  run.Download();
  EXPECT_EQ(run.Boxes().back().text, run.Message(message::NoPictureList));
  EXPECT_EQ(run.Boxes().back().icon, BoxIcon::Error);
}

TEST(Pictures, APictureThatNeverArrivesLeavesItsRowWithoutPicture) {
  sim::SimConfig config = ThreePictures();
  config.listEntries = 4; // a fourth entry whose picture never comes
  Downloaded run(config);
  // The longer limit leaves time to wait out the fourth picture that never comes.
  run.Download(seconds(40));
  MainWindow& window = run.Window();
  // One box names the missing picture instead of "finished".
  EXPECT_EQ(run.Boxes().back().text,
            "These pictures could not be downloaded:\n00000004.jpg: it did not arrive from the "
            "microscope");
  EXPECT_EQ(run.Boxes().back().icon, BoxIcon::Error);
  // The same steps fit four entries: 20 each up to 80, then 5 each up to 100, even though only
  // three pictures arrive, then 0.
  EXPECT_EQ(run.bar, (std::vector<int>{20, 40, 60, 80, 85, 90, 95, 100, 0}));
  ASSERT_EQ(run.List().topLevelItemCount(), 4);
  EXPECT_EQ(window.Session().ListedPictures().Downloaded().size(), 3u);
  // The number is taken from the fourth entry's id, so the cache check does not depend on how the
  // simulator numbers it.
  const uint32_t missing =
      PictureNumberOf(window.Session().ListedPictures().Entries().at(3).pictureId);
  EXPECT_FALSE(std::filesystem::exists(run.CacheFile(missing)));
  // A row without its picture shows nothing; the others show their own.
  run.ClickRow(1);
  // Row 1 is picture 2 with zoom 0x21, as set in ThreePictures.
  EXPECT_EQ(window.State().shown.currentPictureId.load(), MakePictureId(2, 0x21));
  const QImage before = run.Still();
  run.ClickRow(3);
  // Clicking the row without a picture keeps the earlier id and image.
  EXPECT_EQ(window.State().shown.currentPictureId.load(), MakePictureId(2, 0x21));
  EXPECT_EQ(run.Still(), before);
  // Save on that row offers nothing.
  const size_t asked = run.vexa.dialogs.Asks().size();
  Button(window, "SaveBtn").click();
  // No new dialog was asked, which shows Save did nothing on that row.
  EXPECT_EQ(run.vexa.dialogs.Asks().size(), asked);
}

TEST(Pictures, ARowShowsItsPictureAndTheCheckBoxesRedrawIt) {
  Downloaded run;
  run.Download();
  MainWindow& window = run.Window();
  run.ClickRow(2);
  // This holds whenever the window is shown; a hidden window passes.
  EXPECT_TRUE(Widget<PicturePane>(window, "Image4").isVisible() || !window.isVisible());
  QImage cached;
  ASSERT_TRUE(ReadBmp(run.CacheFile(3), cached));
  // Both images are brought to one format, since the cache is RGB888 and the shown picture may be
  // in another.
  EXPECT_EQ(run.Still().convertToFormat(QImage::Format_RGB32),
            cached.convertToFormat(QImage::Format_RGB32));
  QCheckBox& ruler = Widget<QCheckBox>(window, "CheckBox1");
  ruler.click(); // Show Ruler
  // Pixel (40, 229), near the bottom of the 240-line picture, must be red while the ruler is
  // drawn.
  EXPECT_TRUE(IsRed(run.Still().pixel(40, 229)));
  ruler.click();
  // After unchecking, the two ruler pixels must not both still be red.
  EXPECT_FALSE(IsRed(run.Still().pixel(40, 229)) && IsRed(run.Still().pixel(132, 216)));
  // While the live view runs, the check boxes redraw no picture of the list.
  Button(window, "CameraBtn").click();
  ASSERT_TRUE(window.Session().ShowsLiveFrames());
  ruler.click();
  // With live frames shown, the click must not redraw the ruler onto the still.
  EXPECT_FALSE(IsRed(run.Still().pixel(132, 216)));
}

TEST(Pictures, SaveAndSaveAllWriteJpegFilesNamedByNumber) {
  Downloaded run;
  run.Download();
  MainWindow& window = run.Window();
  const std::string target = run.vexa.profile / "saved";
  fs::create_directory(target);
  // An existing file of the same name forces the replace question. The decode below shows the file
  // was replaced by a JPEG.
  std::ofstream(target + "/00000002.jpg") << "old";
  run.ClickRow(1);
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/00000002.jpg", 1});
  Button(window, "SaveBtn").click();
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/typed-name.jpg", 1});
  Button(window, "SaveAllBtn").click();
  std::vector<ScriptedDialogs::Asked> asks; // the file dialogs, without the replace questions
  for (const auto& ask : run.vexa.dialogs.Asks())
    if (ask.kind == ScriptedDialogs::Kind::Save) asks.push_back(ask);
  ASSERT_GE(asks.size(), 2u);
  // Save proposes the selected row's name, and Save All proposes the first picture's name.
  EXPECT_EQ(asks[asks.size() - 2].file.proposedName, "00000002.jpg");
  EXPECT_EQ(asks.back().file.proposedName, "00000001.jpg");
  for (const char* name : {"00000001.jpg", "00000002.jpg", "00000003.jpg"}) {
    SCOPED_TRACE(name);
    QImage saved;
    ASSERT_TRUE(DecodeJpegFile(saved, target + "/" + name));
    EXPECT_EQ(saved.width(), 320);
    EXPECT_EQ(saved.height(), 240);
  }
  // The typed name only chooses the folder; no file gets that name.
  EXPECT_FALSE(fs::exists(target + "/typed-name.jpg"));
}

// Save replaces no file without asking: Cancel keeps it and opens the dialog again, OK replaces
// it. Save All asks once, naming every file it would replace, before writing any.
TEST(Pictures, SaveAndSaveAllAskBeforeReplacingFiles) {
  Downloaded run;
  run.Download();
  MainWindow& window = run.Window();
  const std::string target = run.vexa.profile / "saved";
  fs::create_directory(target);
  const std::string second = target + "/00000002.jpg", third = target + "/00000003.jpg";
  for (const std::string& path : {second, third}) std::ofstream(path) << "old";
  auto text = [](const std::string& path) { return ReadFileBytes(path).value_or(""); };
  using Kind = ScriptedDialogs::Kind;
  auto kinds = [&] {
    std::vector<Kind> asked;
    for (const auto& ask : run.vexa.dialogs.Asks()) asked.push_back(ask.kind);
    return asked;
  };

  run.ClickRow(1);
  run.vexa.dialogs.ClearAsks();
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{second, 1});
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  Button(window, "SaveBtn").click(); // the dialog again, then cancelled
  // The order shows that Cancel on the replace question leads back to the file dialog rather than
  // to writing.
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Save, Kind::Box, Kind::Save}));
  const BoxRequest question = run.vexa.dialogs.Boxes().at(0);
  EXPECT_NE(question.text.find(second), std::string::npos) << question.text;
  EXPECT_EQ(question.buttons, BoxButtons::OkCancel);
  // Cancel is the default, so pressing Enter keeps the file.
  EXPECT_EQ(question.defaultAnswer, BoxAnswer::Cancel);
  EXPECT_EQ(text(second), "old");

  run.vexa.dialogs.ClearAsks();
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/any.jpg", 1});
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  Button(window, "SaveAllBtn").click();
  ASSERT_EQ(run.vexa.dialogs.Boxes().size(), 1u);
  const std::string named = run.vexa.dialogs.Boxes()[0].text;
  EXPECT_NE(named.find(second), std::string::npos) << named;
  EXPECT_NE(named.find(third), std::string::npos) << named;
  // Only files that already exist are named. 00000001.jpg is not named, and it is not written
  // while the answer is Cancel.
  EXPECT_EQ(named.find("00000001.jpg"), std::string::npos) << named;
  EXPECT_FALSE(fs::exists(target + "/00000001.jpg"));
  EXPECT_EQ(text(second), "old");
  EXPECT_EQ(text(third), "old");

  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/any.jpg", 1});
  // With OK, the same Save All writes all three pictures, replacing the two old files.
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Ok);
  Button(window, "SaveAllBtn").click();
  for (const char* name : {"00000001.jpg", "00000002.jpg", "00000003.jpg"}) {
    SCOPED_TRACE(name);
    QImage saved;
    EXPECT_TRUE(DecodeJpegFile(saved, target + "/" + name));
  }
}

// Files may grow no larger than a few bytes while Save All writes, as on a full disk: the box
// names the file that failed with the system's reason and every picture not saved, and no file
// or temporary is left.
TEST(Pictures, SaveAllThatCannotWriteNamesWhyAndThePicturesNotSaved) {
  Downloaded run;
  run.Download();
  const std::string target = run.vexa.profile / "full";
  fs::create_directory(target);
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/any.jpg", 1});
  const size_t before = run.Boxes().size();
  {
    struct FileSizeLimit {
      rlimit previous{};
      // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the
      // process. This member is set before the constructor body lowers the limit, and it keeps the
      // previous handler for the destructor.
      void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
      FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        // Only the soft limit is lowered, to 100 bytes; the hard limit stays as it was.
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
      }
      // Limit and handler are restored when the block ends, before any assertion runs, so the rest
      // of the run writes normally.
      ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
      }
    } limit;
    Button(run.Window(), "SaveAllBtn").click();
  }
  ASSERT_EQ(run.Boxes().size(), before + 1);
  // The expected reason is the system's own text for EFBIG, the error a write over the size limit
  // gets.
  const std::string why = std::error_code(EFBIG, std::generic_category()).message();
  EXPECT_EQ(run.Boxes().back().text,
            "Cannot write the file " + target + "/00000001.jpg: " + why +
                "\nThese pictures were not saved: 00000001.jpg, 00000002.jpg, 00000003.jpg");
  EXPECT_EQ(run.Boxes().back().icon, BoxIcon::Error);
  // An empty folder shows that the failed file and any temporary were removed.
  EXPECT_TRUE(fs::is_empty(target));
}

// Zooms 0x00, 0x21 and 0x2F: the ruler's 3.20, 0.70 and 0.22 mm over 185 pixels, unless the user
// calibrated the zoom (0x2F here, 1.5 µm a pixel).
TEST(Pictures, SavedJpegsCarryTheScaleOfTheirZoomAsDensity) {
  Downloaded run;
  Calibrations calibrations;
  // Calibrating 0x2F at 1.5 µm a pixel replaces the ruler scale for that zoom only.
  calibrations.Set(0x2F, 1.5);
  ASSERT_TRUE(SaveCalibrations(run.vexa.profile / "config/vexa/calibration.ini", calibrations));
  run.Download();
  const std::string target = run.vexa.profile / "saved";
  fs::create_directory(target);
  run.ClickRow(1);
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/one.jpg", 1});
  Button(run.Window(), "SaveBtn").click();
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{target + "/all.jpg", 1});
  Button(run.Window(), "SaveAllBtn").click();
  auto density = [&](const std::string& name) {
    return ReadJpegDensity(ReadFileBytes(target + "/" + name).value_or(""));
  };
  // JFIF unit 2 means dots per centimetre. one.jpg is row 1, picture 2 with zoom 0x21: 185 pixels
  // over 0.070 cm gives 2642.9, rounded to 2643.
  EXPECT_EQ(density("one.jpg"), (JfifDensity{2, 2643, 2643}));
  // Zoom 0x00 gives 185 pixels over 0.320 cm, which is 578.1, rounded to 578.
  EXPECT_EQ(density("00000001.jpg"), (JfifDensity{2, 578, 578}));
  EXPECT_EQ(density("00000002.jpg"), (JfifDensity{2, 2643, 2643}));
  // The calibration wins over the ruler: 1.5 µm is 0.00015 cm, and 1 / 0.00015 is 6666.7, rounded
  // to 6667.
  EXPECT_EQ(density("00000003.jpg"), (JfifDensity{2, 6667, 6667}));
}

TEST(Pictures, DeleteOneAsksByNumberSendsTheWholePictureIdAndRemovesRowEntryAndFile) {
  Downloaded run;
  run.Download();
  MainWindow& window = run.Window();
  run.ClickRow(1);
  ASSERT_EQ(run.List().topLevelItem(1)->text(0), "00000002.jpg");
  const size_t before = run.Boxes().size();
  Button(window, "DelBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_TRUE(run.WaitUntilIdle());
  const BoxRequest question = run.Boxes()[before];
  EXPECT_EQ(question.buttons, BoxButtons::OkCancel);
  // Enter refuses: Cancel is the default, and a warning says what OK does.
  EXPECT_EQ(question.defaultAnswer, BoxAnswer::Cancel);
  EXPECT_EQ(question.icon, BoxIcon::Warning);
  std::string expected = run.Message(message::DeleteOneQuestion);
  // The question shows the number as the Name column does, while the packet checked below carries
  // the whole id with zoom code 0x21.
  expected.replace(expected.find("%d"), 2, "2"); // as the Name column shows it, no zoom code
  EXPECT_EQ(question.text, expected);
  EXPECT_TRUE(run.WaitForPackets(Then(kDownloadOfThree, {"F8 23 04 00", "02 00 00 21"})));
  EXPECT_EQ(run.List().topLevelItemCount(), 2);
  // Deleting row 1 moves picture 3, zoom 0x2F, up into position 1.
  EXPECT_EQ(window.Session().ListedPictures().Entries().at(1).pictureId, MakePictureId(3, 0x2F));
  EXPECT_EQ(window.Session().ListedPictures().Count(), 2);
  EXPECT_FALSE(fs::exists(run.CacheFile(2)));
  // Only the deleted picture's cache file is removed.
  EXPECT_TRUE(fs::exists(run.CacheFile(3)));
}

// More pictures than a table of 64 would hold: all are listed, downloaded and cached, and a
// delete far down the list keeps the rows after it right.
TEST(Pictures, SeventyPicturesAreAllListedDownloadedAndDeletable) {
  sim::SimConfig config;
  config.pictures = 70;
  Downloaded run(config);
  const auto boxes = run.Download(minutes(2));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, run.Message(message::DownloadFinished));
  MainWindow& window = run.Window();
  QTreeWidget& list = run.List();
  ASSERT_EQ(list.topLevelItemCount(), 70);
  // Pictures 64 and 65 sit on either side of a table of 64, so both being cached shows nothing
  // stops at that size.
  for (uint32_t number : {1u, 64u, 65u, 70u})
    EXPECT_TRUE(fs::exists(run.CacheFile(number))) << number;

  run.ClickRow(66);
  // Rows are counted from 0, so row 66 is picture 67.
  ASSERT_EQ(list.topLevelItem(66)->text(0), "00000067.jpg");
  const size_t before = run.Boxes().size();
  Button(window, "DelBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_TRUE(run.WaitUntilIdle());
  const std::vector<std::string> deleted{"F8 23 04 00", "43 00 00 00"}; // picture 67, zoom code 0
  // The delete packets can follow the box, so the test waits until they are the last two sent.
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<std::string> packets = run.PacketsAfterConnect();
    return packets.size() >= 2 &&
           std::vector<std::string>(packets.end() - 2, packets.end()) == deleted;
  }));
  EXPECT_EQ(list.topLevelItemCount(), 69);
  // After the delete, row 66 holds picture 68, and entry 68 holds the last picture, 70.
  EXPECT_EQ(list.topLevelItem(66)->text(0), "00000068.jpg");
  EXPECT_EQ(window.Session().ListedPictures().Entries().at(68).pictureId, MakePictureId(70, 0x20));
  run.ClickRow(68);
  EXPECT_EQ(window.State().shown.currentPictureId.load(), MakePictureId(70, 0x20));
}

TEST(Pictures, CancelledDeletesSendNothingAndDeleteAllEmptiesEverything) {
  Downloaded run;
  run.Download();
  MainWindow& window = run.Window();
  run.ClickRow(0);
  // A queued Cancel refuses the single delete, so list, downloads and packets stay as they were.
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  size_t before = run.Boxes().size();
  Button(window, "DelBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(run.List().topLevelItemCount(), 3);

  // Delete All refused: nothing changes either.
  run.vexa.dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
  before = run.Boxes().size();
  Button(window, "DelAllBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_TRUE(run.WaitUntilIdle());
  EXPECT_EQ(run.List().topLevelItemCount(), 3);
  EXPECT_EQ(window.Session().ListedPictures().Downloaded().size(), 3u);
  EXPECT_EQ(run.PacketsAfterConnect(), kDownloadOfThree);

  before = run.Boxes().size();
  Button(window, "DelAllBtn").click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1));
  EXPECT_TRUE(run.WaitUntilIdle());
  std::string question = run.Message(message::DeleteAllQuestion);
  // The stored text writes a percent sign as %%, in printf style, and the box shows a single %.
  question.replace(question.find("%%"), 2, "%");
  EXPECT_EQ(run.Boxes()[before].text, question);
  EXPECT_EQ(run.Boxes()[before].buttons, BoxButtons::OkCancel);
  EXPECT_EQ(run.Boxes()[before].defaultAnswer, BoxAnswer::Cancel);
  EXPECT_EQ(run.Boxes()[before].icon, BoxIcon::Warning);
  // Only Delete All follows the download: the cancelled deletes sent nothing.
  EXPECT_TRUE(run.WaitForPackets(Then(kDownloadOfThree, {"F8 24 00 00"})));
  EXPECT_EQ(run.List().topLevelItemCount(), 0);
  EXPECT_EQ(window.Session().ListedPictures().Downloaded().size(), 0u);
  // Delete All also removes every cache file.
  for (uint32_t number = 1; number <= 3; ++number) EXPECT_FALSE(fs::exists(run.CacheFile(number)));
}

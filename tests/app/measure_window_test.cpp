// The measuring window driven with the mouse and keys as a user drives it: a line and a circle
// dragged and clicked on a picture of known scale and read back from the results table; undo and
// redo; a point dragged; calibration through its question and back to nominal; measurements kept
// beside a picture file and read again, a damaged sidecar warned of; the main window's Tools menu
// and the list's Measure item.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "app/MainWindow.h"
#include "measure/MeasureCanvas.h"
#include "measure/MeasureWindow.h"
#include "texts/MessageCatalogue.h"
#include "measure/MeasurementSidecar.h"
#include "measure/PictureExport.h"
#include "os/FileBytes.h"
#include "os/IniFile.h"
#include "os/Paths.h"
#include "scale/CalibrationFile.h"
#include "scale/JpegDensity.h"
#include "tests/measure/TiffTags.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/VexaHarness.h"
#include "tests/support/WindowWidgets.h"

using namespace vexa;
using namespace vexa::test;

namespace {

// Zoom code 0x00: the ruler's 185 panel pixels measure its RulerLength.
constexpr uint8_t kZoom = 0x00;

QImage GreyPicture() {
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(QColor(90, 110, 130));
  return picture;
}

// A picture file that states no scale (Qt alone would write its screen density as one).
std::string PictureFileWithoutScale(const TempFolder& folder, const char* name = "specimen.png") {
  const std::string file = folder / name;
  EXPECT_TRUE(ReplaceFileBytes(file, *EncodePicture(GreyPicture(), PictureFormat::Png, {})));
  return file;
}

// Mouse and key events as the window system hands them to the canvas.
void Press(QWidget& widget, QPoint at) {
  SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void MoveHeld(QWidget& widget, QPoint at) {
  SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}
void Release(QWidget& widget, QPoint at) {
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
void Click(QWidget& widget, QPoint at) {
  Press(widget, at);
  Release(widget, at);
}
void Key(QWidget& widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

// The value as the table shows lengths in micrometres.
QString Micrometres(double value) { return QString::number(value, 'f', 2); }

// A scale as the table's µm/px column shows it.
QString PerPixel(double micrometresPerPixel) {
  ResultRow row;
  row.micrometresPerPixel = micrometresPerPixel;
  return QString::fromStdString(CellText(row, ResultColumn::MicrometresPerPixel));
}

struct MeasureWindowTest : ::testing::Test {
  TempFolder config;
  ScopedEnv configHome{"XDG_CONFIG_HOME", config.Path().c_str()};
  ScriptedDialogs dialogs;
  std::unique_ptr<MeasureWindow> window;

  MeasureWindowTest() { EnsureQtApplication(); }

  void Open(MeasuredPicture picture) {
    window = std::make_unique<MeasureWindow>(std::move(picture), dialogs, MeasureTexts(), '.');
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1000, 600);
    window->show();
    ASSERT_TRUE(ProcessEventsUntil([this] { return window->isVisible(); }));
  }

  void OpenStoredPicture(uint8_t zoomCode = kZoom, const char* name = "P0000001.jpg") {
    MeasuredPicture picture;
    picture.image = GreyPicture();
    picture.zoomCode = zoomCode;
    picture.name = name;
    Open(picture);
  }

  MeasureCanvas& Canvas() { return Widget<MeasureCanvas>(*window, "MeasureCanvas"); }
  QTableWidget& Table() { return Widget<QTableWidget>(*window, "MeasureResults"); }

  // The screen pixel showing the picture point.
  QPoint At(double x, double y) {
    const QPointF at = Canvas().ToWidget({x, y});
    return QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
  }

  // The cell of the row under the column whose header starts with header.
  QString Cell(int row, const QString& header) {
    for (int c = 0; c < Table().columnCount(); ++c)
      if (Table().horizontalHeaderItem(c)->text().startsWith(header))
        return Table().item(row, c)->text();
    ADD_FAILURE() << "no column " << header.toStdString();
    return {};
  }

  void ChooseTool(const char* name) { Action(*window, name).trigger(); }

  void DragLine(QPointF from, QPointF to) {
    ChooseTool("MeasureLineTool");
    Press(Canvas(), At(from.x(), from.y()));
    MoveHeld(Canvas(), At((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
    MoveHeld(Canvas(), At(to.x(), to.y()));
    Release(Canvas(), At(to.x(), to.y()));
  }

  void ClickCircle(std::initializer_list<QPointF> rim) {
    ChooseTool("MeasureCircleTool");
    for (QPointF point : rim) Click(Canvas(), At(point.x(), point.y()));
  }

  double NominalScale() { return *NominalMicrometresPerPanelPixel(kZoom); }

  QString StatusScale() { return Widget<QLabel>(*window, "MeasureScale").text(); }
  QLabel& CalibrationProblem() { return Widget<QLabel>(*window, "MeasureCalibrationProblem"); }

  // Exports the clean picture as path and gives the micrometres per pixel its file states.
  double ExportedScale(const std::string& path) {
    dialogs.QueueFileAnswer(FileDialogResult{path, 1});
    Action(*window, "MeasureExportClean").trigger();
    const std::string bytes = ReadFileBytes(path).value_or("");
    if (path.ends_with(".jpg")) return *MicrometresPerPixelOf(*ReadJpegDensity(bytes));
    return 10000.0 / TagRational(ReadTiffTags(bytes).at(282)); // pixels per centimetre
  }

  // The answer box of the calibration, typed is answered to its question.
  void CalibrateAs(const std::string& typed) {
    dialogs.QueueTextAnswer(typed);
    Action(*window, "MeasureCalibrate").trigger();
  }
};

TEST_F(MeasureWindowTest, LineAndCircleMadeWithTheMouseShowTheirValuesAtTheNominalScale) {
  OpenStoredPicture();
  // Half the window holds the circle's diameter, area and perimeter beside the line's length.
  window->resize(1300, 600);
  ASSERT_TRUE(ProcessEventsUntil([this] { return window->width() == 1300; }));
  DragLine({10.5, 20.5}, {110.5, 20.5});
  ClickCircle({{100.5, 50.5}, {140.5, 90.5}, {100.5, 130.5}});

  ASSERT_EQ(Table().rowCount(), 2);
  EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * NominalScale()));
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
  EXPECT_EQ(Cell(1, "Diameter"), Micrometres(80 * NominalScale()));
  EXPECT_EQ(Cell(1, "Area"),
            QString::number(3.14159265358979 * 40 * 40 * NominalScale() * NominalScale(), 'f', 1));
  EXPECT_EQ(Table().horizontalHeaderItem(4)->text(), QString::fromUtf8("Length (µm)"));
  EXPECT_EQ(Table().horizontalHeaderItem(3)->text(), QString::fromUtf8("µm/px"));
  EXPECT_TRUE(Widget<QLabel>(*window, "MeasureScale").text().contains("nominal"));
  // The results pane has grown until every column is in view.
  EXPECT_TRUE(ProcessEventsUntil([this] { return Table().horizontalScrollBar()->maximum() == 0; }))
      << Table().horizontalScrollBar()->maximum();
}

TEST_F(MeasureWindowTest, EveryToolMakesItsMeasurementWithTheMouse) {
  OpenStoredPicture();
  ChooseTool("MeasurePolylineTool"); // ended by Enter
  for (QPointF p : {QPointF(0.5, 0.5), QPointF(30.5, 40.5), QPointF(30.5, 0.5)})
    Click(Canvas(), At(p.x(), p.y()));
  Key(Canvas(), Qt::Key_Return);
  ChooseTool("MeasurePolylineTool"); // ended by a double click
  Click(Canvas(), At(100.5, 100.5));
  Click(Canvas(), At(100.5, 110.5));
  SendMouse(Canvas(), QEvent::MouseButtonDblClick, At(100.5, 110.5), Qt::LeftButton,
            Qt::LeftButton);
  Release(Canvas(), At(100.5, 110.5));
  ChooseTool("MeasureAngleTool");
  for (QPointF p : {QPointF(60.5, 50.5), QPointF(50.5, 50.5), QPointF(50.5, 80.5)})
    Click(Canvas(), At(p.x(), p.y()));
  ChooseTool("MeasureRectangleTool");
  Press(Canvas(), At(200.5, 100.5));
  MoveHeld(Canvas(), At(210.5, 140.5));
  Release(Canvas(), At(220.5, 140.5));
  ChooseTool("MeasureCountTool"); // one run, one measurement
  for (QPointF p : {QPointF(10.5, 200.5), QPointF(30.5, 200.5), QPointF(50.5, 200.5)})
    Click(Canvas(), At(p.x(), p.y()));
  dialogs.QueueTextAnswer("cell wall");
  ChooseTool("MeasureTextTool");
  Click(Canvas(), At(150.5, 20.5));

  ASSERT_EQ(Table().rowCount(), 6);
  const double s = NominalScale();
  EXPECT_EQ(Cell(0, "Kind"), "Polyline");
  EXPECT_EQ(Cell(0, "Length"), Micrometres(90 * s));
  EXPECT_EQ(Cell(1, "Length"), Micrometres(10 * s));
  EXPECT_EQ(Cell(2, "Angle"), "90.00");
  EXPECT_EQ(Cell(3, "Width"), Micrometres(20 * s));
  EXPECT_EQ(Cell(3, "Height"), Micrometres(40 * s));
  EXPECT_EQ(Cell(4, "Count"), "3");
  EXPECT_EQ(Cell(5, "Text"), "cell wall");
}

TEST_F(MeasureWindowTest, WheelKeysAndMiddleButtonZoomAndPanWithoutSmoothing) {
  MeasuredPicture picture;
  picture.image = QImage(320, 240, QImage::Format_RGB32);
  picture.image.fill(Qt::black);
  picture.image.setPixel(160, 120, qRgb(255, 255, 255));
  picture.zoomCode = kZoom;
  Open(picture);
  MeasureCanvas& canvas = Canvas();
  const double fitted = canvas.Zoom();
  EXPECT_DOUBLE_EQ(fitted, std::min(canvas.width() / 320.0, canvas.height() / 240.0));

  // The wheel zooms about the point under the mouse.
  const QPoint under = At(100.5, 100.5);
  const QPointF pictureUnder = canvas.ToPicture(QPointF(under));
  QWheelEvent wheel(QPointF(under), canvas.mapToGlobal(QPointF(under)), {}, QPoint(0, 240),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&canvas, &wheel);
  EXPECT_DOUBLE_EQ(canvas.Zoom(), fitted * 1.25 * 1.25);
  EXPECT_NEAR(canvas.ToPicture(QPointF(under)).x(), pictureUnder.x(), 1e-9);
  EXPECT_NEAR(canvas.ToPicture(QPointF(under)).y(), pictureUnder.y(), 1e-9);

  Key(canvas, Qt::Key_1);
  EXPECT_DOUBLE_EQ(canvas.Zoom(), 1.0);
  Key(canvas, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(canvas.Zoom(), 1.25);
  Key(canvas, Qt::Key_0);
  EXPECT_DOUBLE_EQ(canvas.Zoom(), fitted);

  // The middle button drags the picture along.
  const QPointF before = canvas.ToWidget({0, 0});
  SendMouse(canvas, QEvent::MouseButtonPress, QPoint(200, 200), Qt::MiddleButton, Qt::MiddleButton);
  SendMouse(canvas, QEvent::MouseMove, QPoint(230, 190), Qt::NoButton, Qt::MiddleButton);
  SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(230, 190), Qt::MiddleButton, Qt::NoButton);
  EXPECT_NEAR(canvas.ToWidget({0, 0}).x() - before.x(), 30, 1e-9);
  EXPECT_NEAR(canvas.ToWidget({0, 0}).y() - before.y(), -10, 1e-9);
  // So does the left button while space is held, and makes no measurement.
  QKeyEvent spaceDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &spaceDown);
  Press(canvas, QPoint(200, 200));
  MoveHeld(canvas, QPoint(190, 220));
  Release(canvas, QPoint(190, 220));
  QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &spaceUp);
  EXPECT_NEAR(canvas.ToWidget({0, 0}).x() - before.x(), 20, 1e-9);
  EXPECT_NEAR(canvas.ToWidget({0, 0}).y() - before.y(), 10, 1e-9);
  EXPECT_EQ(Table().rowCount(), 0);

  // Enlarged eight times, the white pixel in the middle is an 8 x 8 square with hard edges.
  Key(canvas, Qt::Key_0);
  Key(canvas, Qt::Key_1);
  for (int i = 0; i < 3; ++i) canvas.ZoomBy(2);
  ASSERT_DOUBLE_EQ(canvas.Zoom(), 8.0);
  QImage shown(canvas.size(), QImage::Format_RGB32);
  canvas.render(&shown);
  const QPoint corner = canvas.ToWidget({160, 120}).toPoint();
  ASSERT_TRUE(shown.rect().contains(corner));
  for (int dy = 1; dy < 7; ++dy)
    for (int dx = 1; dx < 7; ++dx)
      EXPECT_EQ(shown.pixel(corner + QPoint(dx, dy)), qRgb(255, 255, 255)) << dx << "," << dy;
  for (QPoint outside : {QPoint(9, 3), QPoint(3, 9), QPoint(-2, 3), QPoint(3, -2)})
    EXPECT_EQ(shown.pixel(corner + outside), qRgb(0, 0, 0)) << outside.x() << "," << outside.y();
}

// Once the user has moved the divider, the results pane keeps the width they gave it.
TEST_F(MeasureWindowTest, TheResultsPaneStaysAsWideAsTheUserMadeIt) {
  OpenStoredPicture();
  QSplitterHandle& handle = *Widget<QSplitter>(*window, "MeasureSplitter").handle(1);
  const int before = Table().width();
  Press(handle, QPoint(1, 100));
  MoveHeld(handle, QPoint(151, 100));
  Release(handle, QPoint(151, 100));
  const int narrowed = Table().width();
  ASSERT_LT(narrowed, before - 100);

  DragLine({10.5, 20.5}, {110.5, 20.5});
  ClickCircle({{100.5, 50.5}, {140.5, 90.5}, {100.5, 130.5}});
  ASSERT_EQ(Table().rowCount(), 2);
  QApplication::processEvents();
  EXPECT_EQ(Table().width(), narrowed);
}

// Whatever the zoom and pan, a click marks the picture pixel shown under the mouse: the one under
// the centre of the screen pixel clicked. Where that centre lies within a hundredth of a picture
// pixel of an edge, the screen pixel shows either of the two pixels it straddles.
TEST_F(MeasureWindowTest, AClickMarksThePicturePixelShownUnderIt) {
  MeasuredPicture picture;
  picture.image = QImage(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) picture.image.setPixel(x, y, qRgb(x & 0xff, y, x >> 8));
  Open(picture);
  MeasureCanvas& canvas = Canvas();
  canvas.ZoomBy(1.7);
  SendMouse(canvas, QEvent::MouseButtonPress, QPoint(200, 200), Qt::MiddleButton, Qt::MiddleButton);
  SendMouse(canvas, QEvent::MouseMove, QPoint(187, 211), Qt::NoButton, Qt::MiddleButton);
  SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(187, 211), Qt::MiddleButton, Qt::NoButton);
  QImage shown(canvas.size(), QImage::Format_RGB32);
  canvas.render(&shown);

  ChooseTool("MeasureCountTool");
  std::vector<QPoint> clicked;
  // Far enough apart that no click grabs the mark before it.
  for (int step = 0; step < 40; ++step) clicked.push_back(QPoint(60 + 12 * step, 100 + step));
  for (QPoint at : clicked) Click(canvas, at);
  const std::vector<Measurement>& made = window->Measurements().Items();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0].points.size(), clicked.size());
  const auto straddles = [](double pictureCoordinate) {
    return std::abs(pictureCoordinate - std::round(pictureCoordinate)) < 0.01;
  };
  for (size_t i = 0; i < clicked.size(); ++i) {
    const QRgb colour = shown.pixel(clicked[i]);
    const QPointF centre = canvas.ToPicture(QPointF(clicked[i]) + QPointF(0.5, 0.5));
    const double x = qRed(colour) + 256 * qBlue(colour) + 0.5, y = qGreen(colour) + 0.5;
    EXPECT_LE(std::abs(made[0].points[i].x - x), straddles(centre.x()) ? 1 : 0) << i;
    EXPECT_LE(std::abs(made[0].points[i].y - y), straddles(centre.y()) ? 1 : 0) << i;
  }
}

TEST_F(MeasureWindowTest, MillimetresAreTheUsersChoice) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  Action(*window, "MeasureMillimetres").trigger();
  EXPECT_EQ(Cell(0, "Length"), QString::number(100 * NominalScale() / 1000, 'f', 4));
  EXPECT_EQ(Table().horizontalHeaderItem(4)->text(), "Length (mm)");
}

TEST_F(MeasureWindowTest, UndoAndRedoOnCtrlZAndCtrlY) {
  OpenStoredPicture();
  QAction& undo = Action(*window, "MeasureUndo");
  QAction& redo = Action(*window, "MeasureRedo");
  EXPECT_TRUE(undo.shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
  EXPECT_TRUE(redo.shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
  EXPECT_FALSE(undo.isEnabled());
  DragLine({10.5, 20.5}, {110.5, 20.5});
  DragLine({10.5, 60.5}, {60.5, 60.5});
  ASSERT_EQ(Table().rowCount(), 2);
  undo.trigger();
  EXPECT_EQ(Table().rowCount(), 1);
  undo.trigger();
  EXPECT_EQ(Table().rowCount(), 0);
  EXPECT_FALSE(undo.isEnabled());
  redo.trigger();
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * NominalScale()));
}

TEST_F(MeasureWindowTest, DraggingAPointIsOneStepOfTheHistory) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  ChooseTool("MeasureSelectTool");
  Press(Canvas(), At(110.5, 20.5));
  for (double x : {120.5, 140.5, 160.5}) MoveHeld(Canvas(), At(x, 20.5));
  Release(Canvas(), At(160.5, 20.5));
  EXPECT_EQ(Cell(0, "Length"), Micrometres(150 * NominalScale()));
  Action(*window, "MeasureUndo").trigger();
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * NominalScale()));
}

TEST_F(MeasureWindowTest, DeleteKeyRemovesTheSelectedMeasurement) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  DragLine({10.5, 60.5}, {60.5, 60.5});
  Key(Canvas(), Qt::Key_Delete);
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * NominalScale()));
}

TEST_F(MeasureWindowTest, CopyPutsTheTableOnTheClipboardTabSeparated) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  Action(*window, "MeasureCopy").trigger();
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QString::fromUtf8("No.\tKind\tScale\tµm/px\tLength (µm)"));
  EXPECT_EQ(lines[1], "1\tLine\tnominal\t" + PerPixel(NominalScale()) + "\t" +
                          Micrometres(100 * NominalScale()));
}

TEST_F(MeasureWindowTest, CalibrationFromALineHoldsForTheZoomStepUntilReset) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  dialogs.QueueTextAnswer("1,5 mm");
  Action(*window, "MeasureCalibrate").trigger();

  const std::vector<ScriptedDialogs::Asked> asks = dialogs.Asks();
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].kind, ScriptedDialogs::Kind::Text);
  EXPECT_NE(asks[0].text.prompt.find("distance to the specimen"), std::string::npos);
  EXPECT_EQ(Cell(0, "Length"), "1500.00");
  EXPECT_EQ(Cell(0, "Scale"), "calibrated");
  EXPECT_DOUBLE_EQ(*LoadCalibrations(CalibrationFilePath()).MicrometresPerPanelPixel(kZoom), 15.0);

  // Another picture of the zoom step is measured calibrated.
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {50.5, 20.5});
  EXPECT_EQ(Cell(0, "Length"), "600.00");
  EXPECT_EQ(Cell(0, "Scale"), "calibrated");

  Action(*window, "MeasureResetCalibration").trigger();
  EXPECT_EQ(Cell(0, "Length"), "600.00"); // made calibrated, and kept so
  EXPECT_EQ(Cell(0, "Scale"), "calibrated (earlier)");
  DragLine({10.5, 60.5}, {50.5, 60.5});
  ASSERT_EQ(Table().rowCount(), 2);
  EXPECT_EQ(Cell(1, "Length"), Micrometres(40 * NominalScale()));
  EXPECT_EQ(Cell(1, "Scale"), "nominal");
  EXPECT_FALSE(LoadCalibrations(CalibrationFilePath()).MicrometresPerPanelPixel(kZoom));
}

TEST_F(MeasureWindowTest, ALengthThatDoesNotReadCalibratesNothing) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  dialogs.QueueTextAnswer("a quarter");
  Action(*window, "MeasureCalibrate").trigger();
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
  EXPECT_FALSE(LoadCalibrations(CalibrationFilePath()).MicrometresPerPanelPixel(kZoom));
}

// One calibration everywhere: a window open on another picture of the zoom step shows, states in
// its status bar and exports the scale calibrated in the first, at once.
TEST_F(MeasureWindowTest, ACalibrationMadeInOneWindowIsTakenByEveryOpenWindowOfTheZoomStep) {
  TempFolder out;
  OpenStoredPicture(kZoom, "P0000002.jpg");
  DragLine({10.5, 20.5}, {50.5, 20.5});
  std::unique_ptr<MeasureWindow> other = std::move(window);
  OpenStoredPicture(kZoom, "P0000001.jpg");
  DragLine({10.5, 20.5}, {110.5, 20.5});
  CalibrateAs("1,5 mm");
  ASSERT_EQ(Cell(0, "Scale"), "calibrated");

  std::swap(window, other);
  // Its line keeps the scale it was made with; what is measured now is calibrated.
  EXPECT_EQ(Cell(0, "Length"), Micrometres(40 * NominalScale()));
  EXPECT_EQ(Cell(0, "Scale"), "nominal (earlier)");
  EXPECT_EQ(StatusScale(), QString::fromUtf8("Scale: 15.0 µm/px (calibrated)"));
  DragLine({10.5, 60.5}, {50.5, 60.5});
  EXPECT_EQ(Cell(1, "Length"), "600.00");
  EXPECT_EQ(Cell(1, "Scale"), "calibrated");
  EXPECT_NEAR(ExportedScale(out / "other.tif"), 15.0, 1e-6);
  EXPECT_NEAR(ExportedScale(out / "other.jpg"), 10000.0 / 667, 1e-9); // whole pixels per cm

  // Reset in either window, both are nominal again.
  Action(*other, "MeasureResetCalibration").trigger();
  EXPECT_EQ(Cell(0, "Length"), Micrometres(40 * NominalScale()));
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
  EXPECT_EQ(Cell(1, "Scale"), "calibrated (earlier)");
  EXPECT_EQ(StatusScale(), QString::fromUtf8("Scale: 17.3 µm/px (nominal)"));
}

// Another vexa writes the file by renaming a new one over it, time after time; each window takes
// every change, the first one made before the folder even existed.
TEST_F(MeasureWindowTest, ACalibrationWrittenByAnotherProgramIsTakenFromTheFile) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(CalibrationFilePath()).parent_path()));
  const struct {
    double perPixel;
    const char* shown;
  } written[] = {{15.0, "15.0"}, {12.5, "12.5"}, {7.5, "7.50"}};
  for (const auto& w : written) {
    Calibrations calibrations;
    calibrations.Set(kZoom, w.perPixel);
    ASSERT_TRUE(SaveCalibrations(CalibrationFilePath(), calibrations));
    const QString status = QString("Scale: ") + w.shown + QString::fromUtf8(" µm/px (calibrated)");
    EXPECT_TRUE(ProcessEventsUntil([&] { return StatusScale() == status; }))
        << w.perPixel << ": " << StatusScale().toStdString();
  }
  // The line made before keeps its scale; the picture's is the file's.
  EXPECT_EQ(Cell(0, "Scale"), "nominal (earlier)");
  ASSERT_TRUE(SaveCalibrations(CalibrationFilePath(), Calibrations{}));
  EXPECT_TRUE(ProcessEventsUntil([&] { return Cell(0, "Scale") == "nominal"; }));
}

// Calibrate takes the line selected, not the latest one, and asks for one when none is; its box
// gives the line's length in pixels and the nominal scale, and below the length typed the scale
// that it will give.
TEST_F(MeasureWindowTest, CalibrateTakesTheSelectedLineAndItsBoxShowsTheScaleToCome) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  DragLine({10.5, 60.5}, {60.5, 60.5});
  ClickCircle({{100.5, 50.5}, {140.5, 90.5}, {100.5, 130.5}});
  ASSERT_EQ(Canvas().Selected(), 2);
  Action(*window, "MeasureCalibrate").trigger();
  ASSERT_EQ(dialogs.Asks().size(), 1u);
  EXPECT_EQ(dialogs.Asks()[0].kind, ScriptedDialogs::Kind::Box);
  EXPECT_NE(dialogs.Asks()[0].box.text.find("select it"), std::string::npos);

  ChooseTool("MeasureSelectTool");
  Click(Canvas(), At(110.5, 20.5));
  ASSERT_EQ(Canvas().Selected(), 0);
  dialogs.ClearAsks();
  CalibrateAs("1,5 mm");
  const std::vector<ScriptedDialogs::Asked> asks = dialogs.Asks();
  ASSERT_EQ(asks.size(), 1u);
  ASSERT_EQ(asks[0].kind, ScriptedDialogs::Kind::Text);
  const TextRequest& box = asks[0].text;
  EXPECT_NE(box.prompt.find("The selected line is 100.0 px long."), std::string::npos)
      << box.prompt;
  EXPECT_NE(box.prompt.find("Nominal scale: 17.3 \xC2\xB5m/px"), std::string::npos) << box.prompt;
  ASSERT_TRUE(box.describe);
  EXPECT_EQ(box.describe("1,5 mm"), "Scale after calibrating: 15.0 \xC2\xB5m/px");
  EXPECT_EQ(box.describe("250"), "Scale after calibrating: 2.50 \xC2\xB5m/px");
  EXPECT_NE(box.describe("1,000 um").find("can be read in two ways"), std::string::npos);
  EXPECT_EQ(box.describe(""), "");
  EXPECT_EQ(Cell(0, "Length"), "1500.00");
  EXPECT_EQ(Cell(0, "Scale"), "calibrated");
  EXPECT_EQ(Cell(1, "Length"), Micrometres(50 * NominalScale())); // made before, kept
  EXPECT_EQ(Cell(1, "Scale"), "nominal (earlier)");
}

// A length whose separators may group thousands is refused with an example of what is taken; a
// calibration more than three times away from the nominal scale is asked about, Cancel first.
TEST_F(MeasureWindowTest, AnAmbiguousLengthIsRefusedAndOneFarFromTheNominalIsQuestioned) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  const struct {
    const char* typed;
    std::optional<BoxAnswer> answer; // to the question, when one is asked
    const char* told;                // in the box shown
    std::optional<double> calibrated;
  } cases[] = {
      {"1,000 um", std::nullopt, "for example 1000 um, 0.25 mm or 0,25 mm", std::nullopt},
      {"1.000,5 um", std::nullopt, "can be read in two ways", std::nullopt},
      {"250 um", BoxAnswer::Cancel, "gives 2.50 \xC2\xB5m/px (nominal: 17.3 \xC2\xB5m/px)",
       std::nullopt},
      {"60 mm", BoxAnswer::Cancel, "more than three times away from the nominal scale",
       std::nullopt},
      {"0,001 um", std::nullopt, "beyond any that a microscope gives", std::nullopt},
      {"0,6 mm", std::nullopt, "", 6.0},
      {"250 um", BoxAnswer::Ok, "three times", 2.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.ClearAsks();
    if (c.answer) dialogs.QueueBoxAnswer(*c.answer);
    CalibrateAs(c.typed);
    const std::vector<BoxRequest> boxes = dialogs.Boxes();
    if (*c.told) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(c.told), std::string::npos) << boxes[0].text;
      EXPECT_EQ(boxes[0].buttons, c.answer ? BoxButtons::OkCancel : BoxButtons::Ok);
      if (c.answer) {
        EXPECT_EQ(boxes[0].defaultAnswer, BoxAnswer::Cancel);
      }
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(LoadCalibrations(CalibrationFilePath()).MicrometresPerPanelPixel(kZoom),
              c.calibrated);
    if (c.calibrated) Action(*window, "MeasureResetCalibration").trigger();
  }
}

TEST_F(MeasureWindowTest, CircleAndRectangleRowsGiveTheirPerimeter) {
  OpenStoredPicture();
  ClickCircle({{100.5, 50.5}, {140.5, 90.5}, {100.5, 130.5}});
  ChooseTool("MeasureRectangleTool");
  Press(Canvas(), At(200.5, 100.5));
  MoveHeld(Canvas(), At(210.5, 140.5));
  Release(Canvas(), At(220.5, 140.5));
  ASSERT_EQ(Table().rowCount(), 2);
  EXPECT_EQ(Cell(0, "Perimeter"), Micrometres(2 * std::numbers::pi * 40 * NominalScale()));
  EXPECT_EQ(Cell(1, "Perimeter"), Micrometres(120 * NominalScale()));
  // Beside the area.
  EXPECT_TRUE(Table().horizontalHeaderItem(9)->text().startsWith("Area"));
  EXPECT_TRUE(Table().horizontalHeaderItem(10)->text().startsWith("Perimeter"));
}

// Three points on one line make no circle: nothing is added, and the user is told why.
TEST_F(MeasureWindowTest, ThreePointsOnOneLineMakeNoCircle) {
  OpenStoredPicture();
  ClickCircle({{100.5, 50.5}, {140.5, 90.5}, {100.5, 130.5}});
  ClickCircle({{10.5, 10.5}, {20.5, 20.5}, {30.5, 30.5}});
  ASSERT_EQ(Table().rowCount(), 1);
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_NE(dialogs.Boxes()[0].text.find("lie on one line"), std::string::npos);
  // Nor is a circle's point dragged onto the line of the other two.
  ChooseTool("MeasureSelectTool");
  Press(Canvas(), At(140.5, 90.5));
  MoveHeld(Canvas(), At(100.5, 90.5));
  Release(Canvas(), At(100.5, 90.5));
  EXPECT_EQ(Cell(0, "Diameter"), Micrometres(80 * NominalScale()));
}

TEST_F(MeasureWindowTest, DeleteKeyInTheResultsTableRemovesTheRowClicked) {
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  DragLine({10.5, 60.5}, {60.5, 60.5});
  Click(*Table().viewport(), Table().visualItemRect(Table().item(0, 1)).center());
  ASSERT_EQ(Canvas().Selected(), 0);
  Key(Table(), Qt::Key_Delete);
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(Cell(0, "Length"), Micrometres(50 * NominalScale()));
  EXPECT_EQ(Action(*window, "MeasureDelete").shortcut(), QKeySequence(QKeySequence::Delete));
}

// The results pane widens for a new column; the picture keeps its zoom and its place.
TEST_F(MeasureWindowTest, ThePictureStaysPutWhenTheTableGainsAColumn) {
  OpenStoredPicture();
  QApplication::processEvents();
  const int paneBefore = Table().width();
  const double zoom = Canvas().Zoom();
  const QPoint corner = Canvas().mapTo(window.get(), Canvas().ToWidget({0, 0}).toPoint());
  ClickCircle({{100.5, 50.5}, {140.5, 90.5}, {100.5, 130.5}});
  QApplication::processEvents();
  ASSERT_GT(Table().width(), paneBefore);
  EXPECT_EQ(Canvas().Zoom(), zoom);
  EXPECT_EQ(Canvas().mapTo(window.get(), Canvas().ToWidget({0, 0}).toPoint()), corner);
  // Fit to the window fits it to the room left.
  Action(*window, "MeasureFit").trigger();
  EXPECT_LT(Canvas().Zoom(), zoom);
}

TEST_F(MeasureWindowTest, TheStatusBarGivesTheScaleToThreeSignificantFigures) {
  const struct {
    uint8_t zoomCode;
    const char* unit;
    const char* shown;
  } cases[] = {
      {0x00, "MeasureMicrometres", "Scale: 17.3 \xC2\xB5m/px (nominal)"},
      {0x00, "MeasureMillimetres", "Scale: 0.0173 mm/px (nominal)"},
      {0x2F, "MeasureMicrometres", "Scale: 1.19 \xC2\xB5m/px (nominal)"},
      {0x2F, "MeasureMillimetres", "Scale: 0.00119 mm/px (nominal)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    OpenStoredPicture(c.zoomCode);
    Action(*window, c.unit).trigger();
    EXPECT_EQ(StatusScale(), QString::fromUtf8(c.shown));
  }
}

// The open dialog shows its one filter with its patterns once.
TEST_F(MeasureWindowTest, TheOpenDialogNamesItsPatternsOnce) {
  OpenStoredPicture();
  Action(*window, "MeasureOpenFile").trigger(); // cancelled by the script
  const std::vector<ScriptedDialogs::Asked> asks = dialogs.Asks();
  ASSERT_EQ(asks.size(), 1u);
  ASSERT_EQ(asks[0].kind, ScriptedDialogs::Kind::Open);
  QStringList shown;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    shown = dialog->nameFilters();
    dialog->reject();
  });
  poll.start();
  QtDialogs qt(window.get());
  EXPECT_FALSE(qt.OpenFile(asks[0].file));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("Pictures (*.jpg *.jpeg *.png")) << shown[0].toStdString();
  EXPECT_EQ(shown[0].count('('), 1) << shown[0].toStdString();
}

// A value no microscope's pixel measures is not used: named in the status bar, the scale nominal
// in the window and in what it exports.
TEST_F(MeasureWindowTest, CalibrationsBeyondAnyScaleAreNamedAndNotUsed) {
  TempFolder out;
  std::filesystem::create_directories(config / "vexa");
  config.WriteFile("vexa/calibration.ini", "[MicrometresPerPanelPixel]\nZoom00=1e308\n");
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
  EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * NominalScale()));
  EXPECT_EQ(StatusScale(), QString::fromUtf8("Scale: 17.3 \xC2\xB5m/px (nominal)"));
  EXPECT_TRUE(CalibrationProblem().isVisible());
  EXPECT_EQ(CalibrationProblem().text(),
            "Calibrations not used, beyond any physical scale: Zoom00=1e308");
  EXPECT_NEAR(ExportedScale(out / "picture.tif"), NominalScale(), 1e-6);

  // Once the file is mended, the note goes.
  Calibrations calibrations;
  calibrations.Set(kZoom, 15.0);
  ASSERT_TRUE(SaveCalibrations(CalibrationFilePath(), calibrations));
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return StatusScale() == QString::fromUtf8("Scale: 15.0 µm/px (calibrated)"); }));
  EXPECT_FALSE(CalibrationProblem().isVisible());
}

// A file larger than any calibration file is neither read nor written over by a calibration.
TEST_F(MeasureWindowTest, AnOversizedCalibrationFileIsNotReadNorWrittenOver) {
  const std::string content =
      "[MicrometresPerPanelPixel]\nZoom00=15\n" + std::string(kLargestCalibrationFile, '\n');
  std::filesystem::create_directories(config / "vexa");
  config.WriteFile("vexa/calibration.ini", content);
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
  EXPECT_NE(CalibrationProblem().text().toStdString().find(CalibrationFilePath()),
            std::string::npos);
  CalibrateAs("1,5 mm");
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_NE(dialogs.Boxes()[0].text.find(CalibrationFilePath()), std::string::npos);
  EXPECT_EQ(config.ReadFile("vexa/calibration.ini"), content);
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
}

TEST_F(MeasureWindowTest, AFailedWriteOfTheCalibrationsNamesTheFile) {
  std::filesystem::create_directories(CalibrationFilePath()); // a folder where the file goes
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  CalibrateAs("1,5 mm");
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_EQ(dialogs.Boxes()[0].text.rfind(
                "The file could not be written: " + CalibrationFilePath() + ": ", 0),
            0u)
      << dialogs.Boxes()[0].text;
  EXPECT_EQ(Cell(0, "Scale"), "nominal");
}

// A JPEG that vexa wrote states its scale as its density per centimetre; opened again, it is
// measured at that scale. A density per inch, as other programs write, is no scale.
TEST_F(MeasureWindowTest, APictureFileIsMeasuredAtTheScaleItsDensityStates) {
  TempFolder out;
  OpenStoredPicture();
  dialogs.QueueFileAnswer(FileDialogResult{out / "exported.jpg", 2});
  Action(*window, "MeasureExportClean").trigger();
  window.reset();

  Open(*PictureFromFile(out / "exported.jpg"));
  DragLine({10.5, 20.5}, {110.5, 20.5});
  const double stated = 10000.0 / std::round(10000.0 / NominalScale());
  EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * stated));
  EXPECT_EQ(Cell(0, "Scale"), "from the file");
  EXPECT_TRUE(Widget<QLabel>(*window, "MeasureScale").text().contains("from the file"));
  EXPECT_FALSE(Action(*window, "MeasureCalibrate").isEnabled());
  window.reset();

  QImage perInch = GreyPicture();
  perInch.setDotsPerMeterX(11811); // 300 per inch
  perInch.setDotsPerMeterY(11811);
  ASSERT_TRUE(perInch.save(QString::fromStdString(out / "printed.jpg")));
  Open(*PictureFromFile(out / "printed.jpg"));
  DragLine({10.5, 20.5}, {110.5, 20.5});
  EXPECT_EQ(Cell(0, "Length"), "100.00");
  EXPECT_EQ(Cell(0, "Scale"), "pixels");
}

TEST_F(MeasureWindowTest, MeasurementsOfAPictureFileComeBackWhenItIsOpenedAgain) {
  TempFolder pictures;
  const std::string file = PictureFileWithoutScale(pictures);
  Open(*PictureFromFile(file));
  DragLine({10.5, 20.5}, {110.5, 20.5});
  EXPECT_EQ(Cell(0, "Length"), "100.00");
  EXPECT_EQ(Cell(0, "Scale"), "pixels");
  window.reset();

  Open(*PictureFromFile(file));
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(Cell(0, "Length"), "100.00");
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(MeasureWindowTest, ADamagedSidecarIsWarnedOfAndNothingIsShown) {
  TempFolder pictures;
  const std::string file = PictureFileWithoutScale(pictures);
  ASSERT_TRUE(ReplaceFileBytes(SidecarPathOf(file), "{\"format\": \"vexa-measurements\", "));
  Open(*PictureFromFile(file));
  EXPECT_EQ(Table().rowCount(), 0);
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_EQ(dialogs.Boxes()[0].icon, BoxIcon::Warning);
}

// Every format exported opens again at the scale it states, to the precision it keeps it: a
// JPEG in whole pixels per centimetre, a PNG in whole pixels per metre, a TIFF as a fraction.
TEST_F(MeasureWindowTest, ExportedPicturesOpenAgainAtTheirScale) {
  const double nominal = NominalScale();
  const struct {
    const char* name;
    double stated;
  } cases[] = {
      {"exported.png", 1e6 / std::round(1e6 / nominal)},
      {"exported.tif", nominal},
      {"exported.jpg", 1e4 / std::round(1e4 / nominal)},
  };
  TempFolder out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenStoredPicture();
    dialogs.QueueFileAnswer(FileDialogResult{out / c.name, 1});
    Action(*window, "MeasureExportClean").trigger();
    window.reset();

    const std::optional<MeasuredPicture> picture = PictureFromFile(out / c.name);
    ASSERT_TRUE(picture);
    Open(*picture);
    EXPECT_EQ(Canvas().Picture().size(), QSize(320, 240));
    EXPECT_NEAR(qGreen(Canvas().Picture().pixel(160, 120)), qGreen(GreyPicture().pixel(0, 0)), 2);
    DragLine({10.5, 20.5}, {110.5, 20.5});
    EXPECT_EQ(Cell(0, "Length"), Micrometres(100 * c.stated));
    EXPECT_EQ(Cell(0, "Scale"), "from the file");
    window.reset();
  }

  // The open dialog offers TIFFs, whether Qt reads them or not.
  OpenStoredPicture();
  dialogs.ClearAsks();
  dialogs.QueueFileAnswer(FileDialogResult{out / "exported.tif", 1});
  Action(*window, "MeasureOpenFile").trigger();
  ASSERT_EQ(dialogs.Asks().size(), 1u);
  EXPECT_NE(dialogs.Asks()[0].file.filter.find("*.tif;*.tiff"), std::string::npos);
  EXPECT_TRUE(window->windowTitle().contains("exported.tif"));
}

// Set scale: a distance in pixels is a length; the scale is kept with the picture and measures
// what was made in pixels before.
TEST_F(MeasureWindowTest, ASetScaleIsKeptWithThePicture) {
  TempFolder pictures;
  const std::string file = PictureFileWithoutScale(pictures);
  Open(*PictureFromFile(file));
  DragLine({10.5, 20.5}, {110.5, 20.5});
  EXPECT_EQ(Cell(0, "Scale"), "pixels");
  dialogs.QueueTextAnswer("100");
  dialogs.QueueTextAnswer("0,05 mm");
  Action(*window, "MeasureSetScale").trigger();

  const std::vector<ScriptedDialogs::Asked> asks = dialogs.Asks();
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[0].text.proposed, "100.00"); // the selected line's length
  EXPECT_NE(asks[1].text.prompt.find("100 pixels"), std::string::npos) << asks[1].text.prompt;
  EXPECT_EQ(Cell(0, "Length"), "50.00");
  EXPECT_EQ(Cell(0, "Scale"), "set for this picture");
  EXPECT_EQ(Cell(0, QString::fromUtf8("µm/px")), "0.500000");
  window.reset();

  Open(*PictureFromFile(file));
  EXPECT_EQ(Cell(0, "Length"), "50.00");
  DragLine({10.5, 60.5}, {50.5, 60.5});
  EXPECT_EQ(Cell(1, "Length"), "20.00");
  EXPECT_TRUE(Widget<QLabel>(*window, "MeasureScale").text().contains("set for this picture"));
  EXPECT_TRUE(dialogs.Boxes().empty());

  // Removed, the scale leaves the rows measured with it as they were, and says so.
  Action(*window, "MeasureRemoveScale").trigger();
  EXPECT_EQ(Cell(1, "Length"), QString::fromUtf8("20.00 µm"));
  EXPECT_EQ(Cell(1, "Scale"), "set for this picture (earlier)");
  window.reset();
  Open(*PictureFromFile(file));
  EXPECT_FALSE(Action(*window, "MeasureRemoveScale").isEnabled());
  EXPECT_EQ(Cell(1, "Scale"), "set for this picture (earlier)");
}

TEST_F(MeasureWindowTest, ASetScaleThatDoesNotReadSetsNothing) {
  TempFolder pictures;
  Open(*PictureFromFile(PictureFileWithoutScale(pictures)));
  for (const auto& [pixels, length] : {std::pair{"ten", "50 um"}, {"0", "50 um"},
                                       {"100", "fifty"}, {"1", "1e300 um"}}) {
    SCOPED_TRACE(std::string(pixels) + " = " + length);
    dialogs.ClearAsks();
    dialogs.QueueTextAnswer(pixels);
    dialogs.QueueTextAnswer(length);
    Action(*window, "MeasureSetScale").trigger();
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_TRUE(Widget<QLabel>(*window, "MeasureScale").text().contains("No scale"));
  }
  dialogs.ClearAsks();
  OpenStoredPicture(); // a zoom step has its scale: calibrated, not set
  EXPECT_FALSE(Action(*window, "MeasureSetScale").isEnabled());
}

// After a calibration the earlier measurements keep the scale they were made with, and the
// table says which scale each row uses; they take the new one when the user asks.
TEST_F(MeasureWindowTest, AMeasurementKeepsTheScaleItWasMadeWith) {
  TempFolder cache;
  MeasuredPicture picture;
  picture.image = GreyPicture();
  picture.zoomCode = kZoom;
  picture.name = "P0000005.jpg";
  picture.pictureFile = cache / "5.bmp";
  picture.pictureId = 5;
  picture.pictureDigest = PictureDigest("the device's bytes");
  Open(picture);
  DragLine({10.5, 20.5}, {110.5, 20.5});
  DragLine({10.5, 60.5}, {50.5, 60.5});
  dialogs.QueueTextAnswer("100 um");
  Action(*window, "MeasureCalibrate").trigger();

  const QString nominalLength = Micrometres(100 * NominalScale());
  auto expectKept = [&] {
    EXPECT_EQ(Cell(0, "Length"), nominalLength);
    EXPECT_EQ(Cell(0, "Scale"), "nominal (earlier)");
    EXPECT_EQ(Cell(0, QString::fromUtf8("µm/px")), PerPixel(NominalScale()));
    EXPECT_EQ(Cell(1, "Length"), "100.00");
    EXPECT_EQ(Cell(1, "Scale"), "calibrated");
    EXPECT_EQ(Cell(1, QString::fromUtf8("µm/px")), "2.50000");
    EXPECT_FALSE(Widget<QLabel>(*window, "MeasureEarlierScaleNote").isHidden());
  };
  expectKept();
  window.reset();
  Open(picture);
  expectKept();

  Action(*window, "MeasureRescaleAll").trigger();
  EXPECT_EQ(Cell(0, "Length"), "250.00");
  EXPECT_EQ(Cell(0, "Scale"), "calibrated");
  EXPECT_TRUE(Widget<QLabel>(*window, "MeasureEarlierScaleNote").isHidden());
  EXPECT_FALSE(Action(*window, "MeasureRescaleAll").isEnabled());
  Action(*window, "MeasureUndo").trigger();
  EXPECT_EQ(Cell(0, "Length"), nominalLength);
}

// A sidecar that does not read is never written over: the first edit moves it aside, under a
// name the user is told.
TEST_F(MeasureWindowTest, ASidecarThatDoesNotReadIsKeptAsideBeforeTheFirstEdit) {
  TempFolder pictures;
  const std::string file = PictureFileWithoutScale(pictures);
  const std::string sidecar = SidecarPathOf(file);
  SidecarContent own;
  own.pictureDigest = PictureDigest(*ReadFileBytes(file));
  own.measurements = {{MeasurementKind::Line, {{1, 1}, {2, 2}}, {}}};
  const std::string valid = SidecarText(own);
  SidecarContent anothers = own;
  anothers.pictureDigest = PictureDigest("another picture");
  std::string badEntry = valid;
  badEntry.replace(badEntry.find("\"line\""), 6, "\"circle\"");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a later version", R"({"format": "vexa-measurements", "version": 2, "measurements": []})"},
      {"cut short", valid.substr(0, valid.size() / 2)},
      {"one bad entry", badEntry},
      {"another picture's", SidecarText(anothers)},
      {"too large", valid + std::string(kSidecarMaxBytes, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ReplaceFileBytes(sidecar, c.text));
    Open(*PictureFromFile(file));
    EXPECT_EQ(Table().rowCount(), 0);
    dialogs.ClearAsks();
    DragLine({10.5, 20.5}, {110.5, 20.5});

    EXPECT_EQ(ReadFileBytes(sidecar + ".unread"), c.text);
    const SidecarResult now = ReadSidecar(sidecar);
    ASSERT_EQ(now.status, SidecarStatus::Read);
    EXPECT_EQ(now.content.measurements.size(), 1u);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_NE(dialogs.Boxes()[0].text.find(sidecar + ".unread"), std::string::npos);
    DragLine({10.5, 60.5}, {50.5, 60.5}); // told once
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
    window.reset();
    std::filesystem::remove(sidecar + ".unread");
  }
}

// A label is kept as long as a sidecar reads it back.
TEST_F(MeasureWindowTest, ALabelIsKeptAsLongAsItCanBeReadBack) {
  TempFolder pictures;
  const std::string file = PictureFileWithoutScale(pictures);
  Open(*PictureFromFile(file));
  dialogs.QueueTextAnswer(std::string(kSidecarMaxLabelCharacters + 500, 'w'));
  ChooseTool("MeasureTextTool");
  Click(Canvas(), At(150.5, 20.5));
  window.reset();
  Open(*PictureFromFile(file));
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(Cell(0, "Text"), QString(kSidecarMaxLabelCharacters, 'w'));
  EXPECT_TRUE(dialogs.Boxes().empty());
}

// Where it cannot be moved aside, the sidecar stays as it is and the new measurements are not
// kept: the user is told once.
TEST_F(MeasureWindowTest, ASidecarThatCannotBeMovedAsideStaysAsItIs) {
  TempFolder pictures;
  const std::string file = PictureFileWithoutScale(pictures);
  const std::string sidecar = SidecarPathOf(file);
  const std::string damaged = "{\"format\": \"vexa-measurements\", ";
  ASSERT_TRUE(ReplaceFileBytes(sidecar, damaged));
  ASSERT_TRUE(ReplaceFileBytes(sidecar + ".unread", ""));
  for (int n = 2; n < 1000; ++n)
    ASSERT_TRUE(ReplaceFileBytes(sidecar + ".unread-" + std::to_string(n), ""));
  Open(*PictureFromFile(file));
  dialogs.ClearAsks();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  DragLine({10.5, 60.5}, {50.5, 60.5});
  EXPECT_EQ(ReadFileBytes(sidecar), damaged);
  ASSERT_EQ(dialogs.Boxes().size(), 1u);
  EXPECT_NE(dialogs.Boxes()[0].text.find("not kept"), std::string::npos);
}

TEST_F(MeasureWindowTest, ExportCarriesTheMeasurementsAndTheScale) {
  TempFolder out;
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  dialogs.QueueFileAnswer(FileDialogResult{out / "drawn.png", 1});
  Action(*window, "MeasureExportDrawn").trigger();
  dialogs.QueueFileAnswer(FileDialogResult{out / "clean", 1});
  Action(*window, "MeasureExportClean").trigger();
  dialogs.QueueFileAnswer(FileDialogResult{out / "results.csv", 1});
  Action(*window, "MeasureExportCsv").trigger();

  const QImage drawn(QString::fromStdString(out / "drawn.png"));
  const QImage clean(QString::fromStdString(out / "clean.png"));
  ASSERT_FALSE(drawn.isNull());
  ASSERT_FALSE(clean.isNull());
  EXPECT_NE(drawn.pixel(60, 20), GreyPicture().pixel(60, 20)); // the line
  EXPECT_EQ(clean.pixel(60, 20), GreyPicture().pixel(60, 20));
  EXPECT_NEAR(drawn.dotsPerMeterX(), 1e6 / NominalScale(), 1);
  const std::string csv = *ReadFileBytes(out / "results.csv");
  EXPECT_NE(csv.find("\r\n1,line," + Micrometres(100 * NominalScale()).toStdString()),
            std::string::npos);
}

// No export replaces a file without asking: Cancel keeps it and opens the dialog again, OK
// replaces it. The file asked about is the one written, with the ending the format adds.
TEST_F(MeasureWindowTest, ExportsAskBeforeReplacingAFile) {
  TempFolder out;
  OpenStoredPicture();
  DragLine({10.5, 20.5}, {110.5, 20.5});
  struct Case {
    const char* action;
    std::string chosen, written;
  };
  using Kind = ScriptedDialogs::Kind;
  for (const Case& c : {Case{"MeasureExportCsv", "results.csv", "results.csv"},
                        Case{"MeasureExportDrawn", "drawn", "drawn.png"},
                        Case{"MeasureExportClean", "clean.png", "clean.png"}}) {
    SCOPED_TRACE(c.action);
    const std::string written = out / c.written;
    ASSERT_TRUE(ReplaceFileBytes(written, "old"));
    dialogs.ClearAsks();
    dialogs.QueueFileAnswer(FileDialogResult{out / c.chosen, 1});
    dialogs.QueueBoxAnswer(BoxAnswer::Cancel);
    Action(*window, c.action).trigger();
    std::vector<Kind> kinds;
    for (const auto& ask : dialogs.Asks()) kinds.push_back(ask.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Save, Kind::Box, Kind::Save}));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_NE(dialogs.Boxes()[0].text.find(written), std::string::npos) << dialogs.Boxes()[0].text;
    EXPECT_EQ(dialogs.Boxes()[0].defaultAnswer, BoxAnswer::Cancel);
    EXPECT_EQ(ReadFileBytes(written), "old");

    dialogs.QueueFileAnswer(FileDialogResult{out / c.chosen, 1});
    dialogs.QueueBoxAnswer(BoxAnswer::Ok);
    Action(*window, c.action).trigger();
    EXPECT_NE(ReadFileBytes(written), "old");
  }
}

// The main window's ways in.

QStringList MenuTitlesOf(QMenuBar& bar) {
  QStringList names;
  for (QAction* action : bar.actions())
    if (action->menu()) names << action->menu()->objectName();
  return names;
}

QStringList ActionNames(const QMenu& menu) {
  QStringList names;
  for (QAction* action : menu.actions()) names << action->objectName();
  return names;
}

TEST(MainWindowMeasuring, ToolsMenuSitsBetweenLanguageAndHelpAndTheDocumentedItemsStay) {
  VexaHarness vexa;
  vexa.Start();
  MainWindow& window = vexa.Window();
  EXPECT_EQ(MenuTitlesOf(*window.menuBar()),
            QStringList({"F1", "Image2", "Language1", "ToolsMenu", "Help1"}));
  EXPECT_EQ(ActionNames(Menu(window, "F1")), QStringList({"Exit1"}));
  EXPECT_EQ(ActionNames(Menu(window, "Help1")), QStringList({"About1"}));
  EXPECT_EQ(ActionNames(Menu(window, "Language1")),
            QStringList({"EnglishMenu", "ChineseMenu", "JapanMenu", "SimpleChineseMenu", "Turkish1",
                         "Russian1"}));
  EXPECT_EQ(ActionNames(Menu(window, "PopupMenu1")), QStringList({"Save1", "Delete1", "Measure1"}));
  EXPECT_EQ(ActionNames(Menu(window, "ToolsMenu")),
            QStringList({"MeasureSelected", "MeasureFile", "FreezeAndMeasure"}));
  EXPECT_EQ(Menu(window, "ToolsMenu").title(), "Tools");
  EXPECT_FALSE(Action(window, "FreezeAndMeasure").isEnabled()); // no live view
}

TEST(MainWindowMeasuring, APictureFileOpensInTheMeasuringWindow) {
  VexaHarness vexa;
  vexa.Start();
  TempFolder pictures;
  const std::string file = pictures / "specimen.png";
  ASSERT_TRUE(GreyPicture().save(QString::fromStdString(file)));
  vexa.dialogs.QueueFileAnswer(FileDialogResult{file, 1});
  Action(vexa.Window(), "MeasureFile").trigger();
  MeasureWindow& measuring = Widget<MeasureWindow>(vexa.Window(), "MeasureWindow");
  EXPECT_TRUE(measuring.isVisible());
  EXPECT_TRUE(measuring.windowTitle().contains("specimen.png"));
  EXPECT_EQ(Widget<MeasureCanvas>(measuring, "MeasureCanvas").Picture().size(), QSize(320, 240));
}

// A JPEG file that would cost minutes (more scans than any encoder writes) or whose data cannot
// fill its pixels is refused with the open warning; one cut short opens, with a warning that
// the missing part is grey.
TEST(MainWindowMeasuring, AHostileOrCutShortJpegIsWarnedOf) {
  VexaHarness vexa;
  vexa.Start();
  TempFolder pictures;
  const std::vector<uint8_t> scans = ProgressiveJpegInScans(64, 64, 1);
  QByteArray whole;
  QBuffer buffer(&whole);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(GreyPicture().save(&buffer, "JPG", 90));
  const qsizetype scan = whole.indexOf("\xFF\xDA");
  ASSERT_GE(scan, 0);
  const QByteArray cut = whole.left(scan + (whole.size() - scan) / 2); // half the picture's data
  QByteArray tooShort = whole;
  const qsizetype frame = tooShort.indexOf("\xFF\xC0");
  ASSERT_GE(frame, 0);
  tooShort.replace(frame + 5, 4, "\x1F\x40\x1F\x40"); // 8000 x 8000
  struct Case {
    const char* name;
    std::string bytes;
    MeasureText warning;
    bool opens;
  };
  for (const Case& c :
       {Case{"scans.jpg", std::string(scans.begin(), scans.end()), MeasureText::OpenFailed, false},
        Case{"claims.jpg", tooShort.toStdString(), MeasureText::OpenFailed, false},
        Case{"cut.jpg", cut.toStdString(), MeasureText::CutShort, true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ReplaceFileBytes(pictures / c.name, c.bytes));
    vexa.dialogs.ClearAsks();
    vexa.dialogs.QueueFileAnswer(FileDialogResult{pictures / c.name, 1});
    Action(vexa.Window(), "MeasureFile").trigger();
    ASSERT_EQ(vexa.dialogs.Boxes().size(), 1u);
    EXPECT_EQ(vexa.dialogs.Boxes()[0].text, MeasureTexts()(c.warning).toStdString());
    EXPECT_EQ(vexa.dialogs.Boxes()[0].icon, BoxIcon::Warning);
    MeasureWindow* measuring = vexa.Window().findChild<MeasureWindow*>("MeasureWindow");
    EXPECT_EQ(measuring != nullptr, c.opens);
    if (measuring) {
      EXPECT_EQ(Widget<MeasureCanvas>(*measuring, "MeasureCanvas").Picture().size(),
                QSize(320, 240));
      delete measuring;
    }
  }
}

TEST(MainWindowMeasuring, TheWaysInSpeakTheChosenLanguage) {
  VexaHarness vexa;
  vexa.Start();
  Action(vexa.Window(), "JapanMenu").trigger();
  EXPECT_EQ(Menu(vexa.Window(), "ToolsMenu").title(), QString::fromUtf8("ツール"));
  EXPECT_EQ(Action(vexa.Window(), "Measure1").text(), QString::fromUtf8("測定"));
  Action(vexa.Window(), "Russian1").trigger();
  EXPECT_EQ(Action(vexa.Window(), "FreezeAndMeasure").text(),
            QString::fromUtf8("Остановить кадр и измерить"));
  Action(vexa.Window(), "EnglishMenu").trigger();
  EXPECT_EQ(Menu(vexa.Window(), "ToolsMenu").title(), "Tools");
}

// Every language file delivered has every text of the measuring window.
TEST(MeasureTexts, EveryLanguageFileHasEveryText) {
  for (int mode = English; mode <= Russian; ++mode) {
    const IniFile ini(AppendName(AssetsFolder(), LanguageFileOf(mode).fileName));
    for (int text = 0; text < kMeasureTextCount; ++text) {
      const char* key = MeasureTextKey(static_cast<MeasureText>(text));
      EXPECT_FALSE(ini.ReadString("Measure", key).empty())
          << LanguageFileOf(mode).fileName << " lacks " << key;
    }
  }
}

// A text that the language's file lacks is System.ini's; one that System.ini lacks, built in.
TEST(MeasureTexts, MissingTextsFallBackToEnglish) {
  TempFolder folder;
  folder.WriteFile("System.ini", "[Measure]\r\nToolsMenu=Tools of the file\r\n");
  folder.WriteFile("System_TR.ini", "[Measure]\r\nLineTool=\xC7izgi\r\n");
  const MeasureTexts texts = MeasureTexts::Read(folder.Path(), Turkish);
  EXPECT_EQ(texts(MeasureText::LineTool), QString::fromUtf8("Çizgi")); // code page 1254
  EXPECT_EQ(texts(MeasureText::ToolsMenu), "Tools of the file");
  EXPECT_EQ(texts(MeasureText::CircleTool), "Circle");
}

} // namespace

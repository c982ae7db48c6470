/*
 * Runs the window that measures one picture: it reads the picture file (TIFF by its own reader,
 * JPEG by the JPEG decoder, other formats through Qt), shows it in a MeasureCanvas beside a
 * results table, and keeps its measurements in a sidecar file next to the picture. The scale comes
 * from the user's calibrations for the picture's zoom code, from a scale set for the picture, or
 * from the file itself, and is handed to the MeasurementSet. The canvas edits measurements_ by
 * reference and signals MeasurementsChanged; ShowResults then rebuilds the rows for both the table
 * and the canvas's labels, and a settled change writes the sidecar. Calibration changes rewrite
 * the calibration file, and the CalibrationWatch makes the window read the scale again. The canvas
 * and every action must exist before the first ShowPicture.
 */
#include "measure/MeasureWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <charconv>
#include <cmath>
#include <functional>

#include "measure/CalibrationWatch.h"
#include "measure/MeasureCanvas.h"
#include "scale/LengthEntry.h"
#include "measure/MeasurementResults.h"
#include "measure/MeasurementSidecar.h"
#include "measure/PictureExport.h"
#include "dialogs/Dialogs.h"
#include "os/FileBytes.h"
#include "scale/CalibrationFile.h"
#include "measure/PictureFileScale.h"
#include "measure/TiffReader.h"
#include "pictures/JpegCodec.h"
#include "scale/JpegDensity.h"

namespace vexa {
namespace {

// The caption of every message box the window shows.
constexpr const char* kBoxCaption = "vexa";
// The export filters as "description|pattern" pairs, in the order of kPictureExtensions, which
// ExportPathOf indexes by the chosen filter.
constexpr const char* kPictureFilter =
    "PNG picture (*.png)|*.png|JPEG picture (*.jpg)|*.jpg|TIFF picture (*.tif)|*.tif";
constexpr const char* kPictureExtensions[] = {"png", "jpg", "tif"};

// The open dialog's filter: the picture files this build reads (TIFFs by TiffReader.h; the dialog
// shows the patterns after the description).
std::string OpenFilter() {
  // Qt's readable formats plus TIFF, which PictureFromFile decodes itself whether or not Qt has a
  // TIFF reader.
  QList<QByteArray> readable = QImageReader::supportedImageFormats();
  readable << "tif" << "tiff";
  std::string patterns;
  // Only endings that can be read are offered, in this fixed order; with all six readable the
  // filter is "Pictures|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff".
  for (const char* ending : {"jpg", "jpeg", "png", "bmp", "tif", "tiff"})
    if (readable.contains(ending))
      patterns += (patterns.empty() ? "*." : ";*.") + std::string(ending);
  return "Pictures|" + patterns;
}

// A calibration this many times above or below the nominal scale is questioned.
constexpr double kFarFromNominal = 3.0;
// The significant figures ScaleText shows, for the status bar, the prompts and the warnings.
constexpr int kScaleFigures = 3;

// Every warning is a single-button warning box under the window's caption.
void Warn(Dialogs& dialogs, const QString& text) {
  dialogs.MessageBox({kBoxCaption, text.toStdString(), BoxIcon::Warning, BoxButtons::Ok, false});
}

// The columns of the table shown, in order: where each row's scale comes from beside its
// figures.
struct ShownColumn {
  ResultColumn column;
  std::optional<MeasureText> header; // none for the scale's "µm/px", the same in every language
};
// This order is the column order of the table, of each row's cells in TableOf and of CopyResults;
// FillTable uses the index into this array as the table's column.
constexpr ShownColumn kShownColumns[] = {
    {ResultColumn::Number, MeasureText::NumberColumn},
    {ResultColumn::Kind, MeasureText::KindColumn},
    {ResultColumn::Scale, MeasureText::ScaleColumn},
    {ResultColumn::MicrometresPerPixel, std::nullopt},
    {ResultColumn::Length, MeasureText::LengthColumn},
    {ResultColumn::Diameter, MeasureText::DiameterColumn},
    {ResultColumn::Angle, MeasureText::AngleColumn},
    {ResultColumn::Width, MeasureText::WidthColumn},
    {ResultColumn::Height, MeasureText::HeightColumn},
    {ResultColumn::Area, MeasureText::AreaColumn},
    {ResultColumn::Perimeter, MeasureText::PerimeterColumn},
    {ResultColumn::Count, MeasureText::CountColumn},
    {ResultColumn::Text, MeasureText::TextColumn},
};

// The tools of the tool bar: none selects.
struct ToolDesign {
  const char* name;
  MeasureText text;
  std::optional<MeasurementKind> kind;
  Qt::Key key;
};
// The order matters: CreateToolBar checks the action at index 1 as the line tool to start with.
// Each shortcut is a plain letter key.
const ToolDesign kTools[] = {
    {"MeasureSelectTool", MeasureText::SelectTool, std::nullopt, Qt::Key_S},
    {"MeasureLineTool", MeasureText::LineTool, MeasurementKind::Line, Qt::Key_L},
    {"MeasurePolylineTool", MeasureText::PolylineTool, MeasurementKind::Polyline, Qt::Key_P},
    {"MeasureAngleTool", MeasureText::AngleTool, MeasurementKind::Angle, Qt::Key_A},
    {"MeasureCircleTool", MeasureText::CircleTool, MeasurementKind::Circle, Qt::Key_C},
    {"MeasureRectangleTool", MeasureText::RectangleTool, MeasurementKind::Rectangle, Qt::Key_R},
    {"MeasureCountTool", MeasureText::CountTool, MeasurementKind::Count, Qt::Key_N},
    {"MeasureTextTool", MeasureText::TextTool, MeasurementKind::Text, Qt::Key_T},
};

MeasureText ToolTextOf(MeasurementKind kind) {
  // Select has no kind, so the loop finds the tool of any kind listed here.
  for (const ToolDesign& tool : kTools)
    if (tool.kind == kind) return tool.text;
  // A kind that no tool makes gets the line tool's text in the Kind column.
  return MeasureText::LineTool;
}

// The unit of lengths shown: µm or mm with a scale, px without.
QString LengthUnitText(const PictureScale& scale, LengthUnit unit) {
  // Without a known scale every length is in pixels, whatever unit the menu has checked.
  if (!scale.Known()) return "px";
  // The micro sign is not ASCII, so the text is built from UTF-8.
  return unit == LengthUnit::Millimetre ? "mm" : QString::fromUtf8("µm");
}

// Number, kind and scale show always; a column of values only when a row has one.
bool AlwaysShown(ResultColumn column) {
  return column == ResultColumn::Number || column == ResultColumn::Kind ||
         column == ResultColumn::Scale;
}

bool HasUnit(ResultColumn column) {
  // The columns that hold a length or an area: their header gets a unit, and a cell gets one when
  // its row's unit differs from the header's.
  switch (column) {
    case ResultColumn::Length:
    case ResultColumn::Width:
    case ResultColumn::Height:
    case ResultColumn::Diameter:
    case ResultColumn::Perimeter:
    case ResultColumn::Area: return true;
    default: return false;
  }
}

// The figures that depend on the scale.
bool HasScaledValue(const ResultRow& row) {
  // Angles, counts and texts do not change with the scale, so a row holding only those never shows
  // "(earlier)".
  return row.length || row.width || row.height || row.diameter || row.area;
}

// A row that keeps an earlier scale says so in its scale cell, and the status bar says what that
// means.
bool KeepsEarlierScale(const ResultRow& row) { return row.earlierScale && HasScaledValue(row); }

// A distance in pixels as the user types it: a number above 0, '.' or ',' before its decimals,
// optionally followed by "px".
std::optional<double> PixelsFromText(std::string text) {
  // Blanks around the number and one trailing "px" are dropped, commas become points, and the rest
  // must be read whole: " 12,5 px " gives 12.5, while "12 5", "0", "-3" and "px" give nothing.
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  // Only a lowercase "px" is taken off; "12 PX" is not read.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "px") == 0) text.resize(text.size() - 2);
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t from = 0;
  while (from < text.size() && blank(text[from])) ++from;
  // A comma is always read as the decimal mark: "1,000" gives 1, not 1000.
  for (char& c : text)
    if (c == ',') c = '.';
  double pixels = 0.0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data() + from, end, pixels);
  // read.ptr != end turns down anything left after the number, and isfinite turns down "inf" or
  // "nan", which from_chars reads as numbers.
  if (read.ec != std::errc() || read.ptr != end || !std::isfinite(pixels) || pixels <= 0.0)
    return std::nullopt;
  return pixels;
}

// The file name without its folder and last ending, for proposed names.
std::string BaseName(const std::string& name) {
  // With no folder in the name find_last_of gives npos, and npos + 1 wraps round to 0, so the
  // whole name is kept.
  std::string base = name.substr(name.find_last_of("/\\") + 1);
  const size_t dot = base.rfind('.');
  // Only the last ending goes: "slides/cell.v2.jpg" gives "cell.v2"; a name whose only dot comes
  // first, such as ".png", is kept whole.
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// The file an export writes: the name chosen, with the chosen filter's ending unless it names
// a format.
std::string ExportPathOf(const FileDialogResult& choice) {
  // A path whose ending already names a format is kept as it is, and that ending then chooses the
  // format written, whatever filter was chosen.
  if (PictureFormatOfPath(choice.path)) return choice.path;
  // filterIndex counts from 1 and is clamped: "cell" with the second filter gives "cell.jpg", and
  // an index of 0 falls back to PNG, 5 to TIFF.
  const int index = std::clamp(choice.filterIndex, 1, 3) - 1;
  return choice.path + "." + kPictureExtensions[index];
}

// A JPEG through our decoder, within its limits (scans, pixels, data too short to fill them),
// and kept when its data end early (cutShort); other formats through Qt's readers, within their
// allocation limit.
QImage ReadPicture(const std::string& bytes, bool& cutShort) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // Data that do not start with the JPEG start-of-image marker go to Qt, which tells the format
  // from the data.
  if (bytes.size() < 2 || data[0] != 0xFF || data[1] != 0xD8)
    return QImage::fromData(data, static_cast<int>(bytes.size()));
  // The decoder is asked to keep a picture whose data stop early and to report it through
  // cutShort, instead of failing.
  JpegDecoding keepCutShort;
  keepCutShort.keepCutShort = true;
  QImage decoded;
  // A JPEG that the decoder turns down gives a null picture; it is not tried again through Qt.
  if (!DecodeJpegBytes(decoded, data, bytes.size(), nullptr, keepCutShort, &cutShort)) return {};
  return decoded;
}

} // namespace

std::optional<MeasuredPicture> PictureFromFile(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  // A file that cannot be read gives nothing; ChoosePictureFile then warns.
  if (!bytes) return std::nullopt;
  bool cutShort = false;
  // A TIFF goes to DecodeTiff first; one that it cannot decode, like every other file, goes on to
  // ReadPicture.
  QImage image = IsTiff(*bytes) ? DecodeTiff(*bytes) : QImage();
  if (image.isNull()) image = ReadPicture(*bytes, cutShort);
  if (image.isNull()) return std::nullopt;
  MeasuredPicture picture;
  picture.cutShort = cutShort;
  // Converted to 32-bit RGB, so the canvas, the exports and the drawing all get one format.
  picture.image = image.convertToFormat(QImage::Format_RGB32);
  // The name shown in the title and proposed for exports is the file's, without its folder.
  picture.name = path.substr(path.find_last_of("/\\") + 1);
  picture.pictureFile = path;
  // The digest of the file's bytes, which ReadSidecar checks so that a sidecar is shown only with
  // the picture it was written for.
  picture.pictureDigest = PictureDigest(*bytes);
  // The scale the file states, used by ReadScale only when the picture has no zoom code and no
  // scale set by the user.
  picture.fileMicrometresPerPixel = FileMicrometresPerPixel(*bytes);
  return picture;
}

std::optional<MeasuredPicture> ChoosePictureFile(Dialogs& dialogs, const MeasureTexts& texts) {
  const auto chosen = dialogs.OpenFile({OpenFilter(), "", ""});
  // Cancelling the dialog gives nothing, with no message.
  if (!chosen) return std::nullopt;
  std::optional<MeasuredPicture> picture = PictureFromFile(chosen->path);
  if (!picture) Warn(dialogs, texts(MeasureText::OpenFailed));
  else if (picture->cutShort) Warn(dialogs, texts(MeasureText::CutShort));
  return picture;
}

MeasureWindow::MeasureWindow(MeasuredPicture picture, Dialogs& dialogs, MeasureTexts texts,
                             char decimalSeparator, QWidget* parent)
    : QMainWindow(parent),
      picture_(std::move(picture)),
      dialogs_(dialogs),
      texts_(std::move(texts)),
      decimalSeparator_(decimalSeparator) {
  setObjectName("MeasureWindow");
  setWindowFlag(Qt::Window);
  // Qt deletes the window when it closes, so no pointer to it may be kept past that.
  setAttribute(Qt::WA_DeleteOnClose);
  calibrationWatch_ = new CalibrationWatch(CalibrationFilePath(), this);
  // Any change to the calibration file makes this window read its scale again.
  connect(calibrationWatch_, &CalibrationWatch::Changed, this, [this] { ReadScale(); });
  // The canvas comes first because the menus' and the tool bar's actions call canvas_, and all
  // actions must exist before ShowPicture, whose ShowScale and ShowResults enable them.
  CreateCanvasAndTable();
  CreateMenus();
  CreateToolBar();
  // The initializer moved the picture into picture_; here it is moved into ShowPicture's parameter
  // and back, so ShowPicture does all of a picture's setup.
  ShowPicture(std::move(picture_));
  resize(1000, 600);
}

void MeasureWindow::ShowPicture(MeasuredPicture picture) {
  // Any measurement under way is ended and the selection cleared before the set they belong to is
  // replaced.
  canvas_->FinishPending();
  canvas_->SetSelected(-1);
  picture_ = std::move(picture);
  // Assigned rather than rebuilt elsewhere: the canvas holds a reference to measurements_, which
  // stays valid across pictures.
  measurements_ = MeasurementSet();
  setMicrometresPerPixel_.reset();
  // The sidecar flags are per picture; without this reset a sidecar left unread for the previous
  // picture would block or move this picture's sidecar.
  sidecarUnread_ = false;
  sidecarStuckTold_ = false;
  // The sidecar is read before the scale, since it may restore the measurements and the scale set
  // for the picture that ReadScale then uses.
  ReadSidecar();
  canvas_->SetPicture(picture_.image);
  ReadScale();
  canvas_->FitToWindow(); // to the room the results leave it
}

void MeasureWindow::CreateCanvasAndTable() {
  splitter_ = new QSplitter(this);
  splitter_->setObjectName("MeasureSplitter");
  // The canvas gets measurements_ by reference: it edits the set itself and tells the window by
  // signals.
  canvas_ = new MeasureCanvas(
      measurements_, [this] { return AskLabelText(); }, splitter_);
  canvas_->setObjectName("MeasureCanvas");
  table_ = new QTableWidget(0, static_cast<int>(std::size(kShownColumns)), splitter_);
  table_->setObjectName("MeasureResults");
  // The table is read only, with one row per measurement, so a row's index is the measurement's
  // index.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  // Lets eventFilter take Delete and Backspace pressed in the table.
  table_->installEventFilter(this);
  splitter_->addWidget(canvas_);
  splitter_->addWidget(table_);
  // The picture gets three parts of any room gained and the results one part.
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);
  // Once the user drags the divider, WidenResultsToFit leaves the panes alone; nothing shown here
  // clears the flag again, not even a new picture.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { panesSizedByUser_ = true; });
  scaleLabel_ = new QLabel(this);
  scaleLabel_->setObjectName("MeasureScale");
  statusBar()->addWidget(scaleLabel_, 1);
  // Hidden until ShowEarlierScaleNote finds a row that keeps an earlier scale.
  earlierScaleNote_ = new QLabel(texts_(MeasureText::EarlierScaleNote), this);
  earlierScaleNote_->setObjectName("MeasureEarlierScaleNote");
  earlierScaleNote_->hide();
  statusBar()->addPermanentWidget(earlierScaleNote_);
  calibrationProblem_ = new QLabel(this);
  calibrationProblem_->setObjectName("MeasureCalibrationProblem");
  calibrationProblem_->hide();
  statusBar()->addWidget(calibrationProblem_);

  // settled is passed on, so that MeasurementsChanged writes the sidecar only once a drag ends.
  connect(canvas_, &MeasureCanvas::MeasurementsChanged, this,
          [this](bool settled) { MeasurementsChanged(settled); });
  // SelectRowOf blocks the table's signals, so putting the canvas's selection into the table does
  // not come back to the canvas as a new selection.
  connect(canvas_, &MeasureCanvas::SelectionChanged, this,
          [this](int index) { SelectRowOf(index); });
  connect(canvas_, &MeasureCanvas::CircleOnALine, this,
          [this] { ShowWarning(texts_(MeasureText::CircleOnALine)); });
  // The row's index is handed on as the measurement's index; an empty selection gives -1.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    canvas_->SetSelected(selected.isEmpty() ? -1 : selected.front()->row());
  });
}

QAction* MeasureWindow::AddAction(QMenu* menu, const char* name, MeasureText text,
                                  const QKeySequence& keys) {
  // The action shows the text of the current language; the name set on it stays the same in every
  // language.
  QAction* action = menu->addAction(texts_(text));
  action->setObjectName(name);
  // An empty key sequence, the default for the last parameter, leaves the action without a
  // shortcut.
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

void MeasureWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(texts_(MeasureText::FileMenu));
  file->setObjectName("MeasureFileMenu");
  connect(AddAction(file, "MeasureOpenFile", MeasureText::OpenFile, QKeySequence::Open),
          &QAction::triggered, this, [this] { OpenPictureFile(); });
  file->addSeparator();
  connect(AddAction(file, "MeasureExportClean", MeasureText::ExportClean,
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)),
          &QAction::triggered, this, [this] { ExportPicture(false); });
  connect(AddAction(file, "MeasureExportDrawn", MeasureText::ExportDrawn,
                    QKeySequence(Qt::CTRL | Qt::Key_E)),
          &QAction::triggered, this, [this] { ExportPicture(true); });
  // Checked at the start; ExportPicture reads its state at every export.
  scaleBarAction_ = AddAction(file, "MeasureScaleBar", MeasureText::ScaleBarOnExport);
  scaleBarAction_->setCheckable(true);
  scaleBarAction_->setChecked(true);
  connect(AddAction(file, "MeasureExportCsv", MeasureText::ExportCsv), &QAction::triggered, this,
          [this] { ExportCsv(); });
  file->addSeparator();
  connect(AddAction(file, "MeasureClose", MeasureText::Close, QKeySequence::Close),
          &QAction::triggered, this, &QWidget::close);

  QMenu* edit = bar->addMenu(texts_(MeasureText::EditMenu));
  edit->setObjectName("MeasureEditMenu");
  undoAction_ = AddAction(edit, "MeasureUndo", MeasureText::Undo, QKeySequence::Undo);
  // Redo is bound to Ctrl+Y by itself and not by a standard key sequence.
  redoAction_ =
      AddAction(edit, "MeasureRedo", MeasureText::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y));
  connect(undoAction_, &QAction::triggered, this, [this] { Undo(); });
  connect(redoAction_, &QAction::triggered, this, [this] { Redo(); });
  edit->addSeparator();
  connect(AddAction(edit, "MeasureCopy", MeasureText::Copy, QKeySequence::Copy),
          &QAction::triggered, this, [this] { CopyResults(); });
  // Delete acts on the canvas's selection, which the table's selection keeps in step.
  connect(AddAction(edit, "MeasureDelete", MeasureText::Delete, QKeySequence::Delete),
          &QAction::triggered, this, [this] { canvas_->DeleteSelected(); });

  QMenu* view = bar->addMenu(texts_(MeasureText::ViewMenu));
  view->setObjectName("MeasureViewMenu");
  connect(AddAction(view, "MeasureZoomIn", MeasureText::ZoomIn, QKeySequence::ZoomIn),
          &QAction::triggered, this, [this] { canvas_->ZoomIn(); });
  connect(AddAction(view, "MeasureZoomOut", MeasureText::ZoomOut, QKeySequence::ZoomOut),
          &QAction::triggered, this, [this] { canvas_->ZoomOut(); });
  connect(AddAction(view, "MeasureActualSize", MeasureText::ActualSize), &QAction::triggered, this,
          [this] { canvas_->ShowActualSize(); });
  connect(AddAction(view, "MeasureFit", MeasureText::FitToWindow), &QAction::triggered, this,
          [this] { canvas_->FitToWindow(); });

  QMenu* scale = bar->addMenu(texts_(MeasureText::ScaleMenu));
  scale->setObjectName("MeasureScaleMenu");
  calibrateAction_ = AddAction(scale, "MeasureCalibrate", MeasureText::Calibrate,
                               QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(calibrateAction_, &QAction::triggered, this, [this] { Calibrate(); });
  resetCalibrationAction_ =
      AddAction(scale, "MeasureResetCalibration", MeasureText::ResetCalibration);
  connect(resetCalibrationAction_, &QAction::triggered, this, [this] { ResetCalibration(); });
  setScaleAction_ = AddAction(scale, "MeasureSetScale", MeasureText::SetScale);
  connect(setScaleAction_, &QAction::triggered, this, [this] { SetPictureScale(); });
  removeScaleAction_ = AddAction(scale, "MeasureRemoveScale", MeasureText::RemoveScale);
  connect(removeScaleAction_, &QAction::triggered, this, [this] { RemovePictureScale(); });
  rescaleAllAction_ = AddAction(scale, "MeasureRescaleAll", MeasureText::RescaleAll);
  connect(rescaleAllAction_, &QAction::triggered, this, [this] { RescaleAll(); });
  scale->addSeparator();
  // A QActionGroup is exclusive by default, so checking one unit unchecks the other.
  auto* units = new QActionGroup(this);
  micrometresAction_ = AddAction(scale, "MeasureMicrometres", MeasureText::Micrometres);
  millimetresAction_ = AddAction(scale, "MeasureMillimetres", MeasureText::Millimetres);
  for (QAction* action : {micrometresAction_, millimetresAction_}) {
    action->setCheckable(true);
    units->addAction(action);
  }
  // Micrometres are checked when the window opens.
  micrometresAction_->setChecked(true);
  connect(micrometresAction_, &QAction::triggered, this,
          [this] { SetUnit(LengthUnit::Micrometre); });
  connect(millimetresAction_, &QAction::triggered, this,
          [this] { SetUnit(LengthUnit::Millimetre); });
}

void MeasureWindow::CreateToolBar() {
  QToolBar* bar = addToolBar(texts_(MeasureText::ToolsMenu));
  bar->setObjectName("MeasureTools");
  bar->setMovable(false);
  // The tools share one exclusive group, so one is checked at a time.
  tools_ = new QActionGroup(this);
  for (const ToolDesign& tool : kTools) {
    QAction* action = bar->addAction(texts_(tool.text));
    action->setObjectName(tool.name);
    action->setShortcut(QKeySequence(tool.key));
    action->setCheckable(true);
    tools_->addAction(action);
    // The kind is copied into the lambda, since tool belongs to a loop.
    const std::optional<MeasurementKind> kind = tool.kind;
    connect(action, &QAction::triggered, this, [this, kind] { canvas_->SetTool(kind); });
  }
  // The line tool to start with: the first thing measured is most often a length.
  tools_->actions().at(1)->setChecked(true);
  // setChecked does not emit triggered, so the canvas is given the line tool directly.
  canvas_->SetTool(MeasurementKind::Line);
}

// Scale and results.

void MeasureWindow::ReadScale() {
  // read stays empty unless the picture has a zoom code, and ShowCalibrationProblem then hides its
  // label.
  CalibrationsRead read;
  // A zoom code wins over a scale set for the picture, and that over the file's own; with none of
  // them the scale is unknown and values are in pixels. Example: a file picture set to 0.5 whose
  // file states 0.8 µm/px is measured at 0.5.
  if (picture_.zoomCode) {
    // The calibration file is read again each time, so a change written by any window is seen
    // here.
    read = ReadCalibrations(CalibrationFilePath());
    scale_ = ScaleOf(*picture_.zoomCode, PixelGrid::Panel(), read.calibrations);
  } else if (setMicrometresPerPixel_) {
    scale_ = {ScaleSource::Set, *setMicrometresPerPixel_};
  } else if (picture_.fileMicrometresPerPixel) {
    scale_ = {ScaleSource::File, *picture_.fileMicrometresPerPixel};
  } else {
    scale_ = {};
  }
  // The set takes the scale before the results are shown, since ShowScale ends in ShowResults.
  measurements_.SetScale(scale_);
  ShowCalibrationProblem(read);
  ShowScale();
}

void MeasureWindow::ShowCalibrationProblem(const CalibrationsRead& read) {
  QString problem;
  // A file too large to read takes precedence over refused entries; with neither the label is
  // hidden.
  if (read.tooLarge) {
    problem = texts_.Filled(MeasureText::CalibrationsTooLarge,
                            QString::fromStdString(CalibrationFilePath()));
  } else if (!read.refused.empty()) {
    QStringList entries;
    for (const std::string& entry : read.refused) entries << QString::fromStdString(entry);
    // Refused entries are listed in one line, separated by commas.
    problem = texts_.Filled(MeasureText::CalibrationsRefused, entries.join(", "));
  }
  calibrationProblem_->setText(problem);
  calibrationProblem_->setVisible(!problem.isEmpty());
}

QString MeasureWindow::ScaleText(double micrometresPerPixel) const {
  const bool millimetres = unit_ == LengthUnit::Millimetre;
  // Millimetres per pixel are micrometres per pixel divided by 1000.
  const double value = millimetres ? micrometresPerPixel / 1000.0 : micrometresPerPixel;
  // Rounding to three figures first gives the magnitude of the number shown: 0.9996 rounds to 1,
  // magnitude 0, two decimals, "1.00"; the magnitude of 0.9996 itself would give "1.000".
  const double rounded = QString::number(value, 'g', kScaleFigures).toDouble();
  const int magnitude = rounded > 0 ? static_cast<int>(std::floor(std::log10(rounded))) : 0;
  // Within magnitudes -6 to 9 the number is fixed point with just enough decimals for three
  // figures: 0.4567 gives "0.457", 1234.5 gives "1230", and 2.5 µm/px in millimetres gives
  // "0.00250"; outside them it is written with an exponent.
  QString number = magnitude < -6 || magnitude > 9
                       ? QString::number(value, 'g', kScaleFigures)
                       : QString::number(rounded, 'f', std::max(0, kScaleFigures - 1 - magnitude));
  // Both forms contain at most one '.', the decimal mark, which becomes the user's separator.
  number.replace('.', QChar(decimalSeparator_));
  return number + (millimetres ? " mm/px" : QString::fromUtf8(" µm/px"));
}

void MeasureWindow::ShowScale() {
  // Calibration needs a zoom code, since calibrations are kept per zoom step; setting a scale
  // needs a picture file without one, since the set scale lives in the picture's sidecar and a
  // zoom code's scale would win over it anyway.
  calibrateAction_->setEnabled(picture_.zoomCode.has_value());
  resetCalibrationAction_->setEnabled(scale_.source == ScaleSource::Calibrated);
  setScaleAction_->setEnabled(!picture_.zoomCode && !picture_.pictureFile.empty());
  removeScaleAction_->setEnabled(setMicrometresPerPixel_.has_value());
  if (scale_.Known()) {
    // For example "Scale: 0.500 µm/px (calibrated)", with the number in the checked unit.
    scaleLabel_->setText(texts_.Filled(
        MeasureText::ScaleStatus,
        ScaleText(scale_.micrometresPerPixel) + " (" + ScaleWord(scale_.source) + ')'));
  } else {
    scaleLabel_->setText(texts_(MeasureText::NoScaleStatus));
  }
  // The title is set anew here, so a new picture's name shows.
  setWindowTitle(texts_.Filled(MeasureText::WindowTitle, QString::fromStdString(picture_.name)));
  // Every figure depends on the scale and the unit, so the results are shown again.
  ShowResults();
}

QString MeasureWindow::ScaleWord(ScaleSource source) const {
  switch (source) {
    case ScaleSource::Calibrated: return texts_(MeasureText::Calibrated);
    case ScaleSource::Nominal: return texts_(MeasureText::Nominal);
    case ScaleSource::File: return texts_(MeasureText::FromFile);
    case ScaleSource::Set: return texts_(MeasureText::SetByUser);
    case ScaleSource::None: break;
  }
  // None, and any value not listed above, shows as "pixels".
  return texts_(MeasureText::Pixels);
}

void MeasureWindow::ShowResults() {
  // The rows are built anew from the items, the scale and the unit, since any of them may have
  // changed.
  const std::vector<ResultRow> rows = ResultRows(measurements_.Items(), scale_, unit_);
  ShownTable shown = TableOf(rows);
  // The table is rebuilt only when a header or a cell text differs, since FillTable lays out every
  // text to size the columns; a drag that changes no shown figure leaves the table as it is.
  if (shown != shownTable_) {
    FillTable(shown);
    shownTable_ = std::move(shown);
  }
  // The selection is put back after a rebuild, which replaces the rows while the table's signals
  // are blocked.
  SelectRowOf(canvas_->Selected());
  // The canvas draws its labels from these same rows, so labels and table always agree.
  canvas_->SetRows(rows, decimalSeparator_);
  ShowEarlierScaleNote(rows);
  // Undo and Redo are enabled only while the set has a step to go back or forward.
  undoAction_->setEnabled(measurements_.CanUndo());
  redoAction_->setEnabled(measurements_.CanRedo());
}

void MeasureWindow::ShowEarlierScaleNote(const std::vector<ResultRow>& rows) {
  // The action that measures every row at the current scale is offered only while some row keeps
  // an earlier one.
  const bool any = std::any_of(rows.begin(), rows.end(), KeepsEarlierScale);
  earlierScaleNote_->setVisible(any);
  rescaleAllAction_->setEnabled(any);
}

// A figure in another unit than its column's header (a row that keeps a scale while the picture
// now has none) carries its unit.
QString MeasureWindow::CellWithUnit(const ResultRow& row, ResultColumn column,
                                    const QString& headerUnit) const {
  // The figure comes as CellText writes it, with the user's decimal separator.
  QString cell = QString::fromStdString(CellText(row, column, decimalSeparator_));
  const QString unit = QString::fromStdString(row.lengthUnit);
  // Only a non-empty cell in a length or area column gets a unit, and only when its row's length
  // unit differs from the header's: with the header in px, a row that keeps a µm scale shows a
  // unit after its figure; an area takes the row's area unit.
  if (HasUnit(column) && !cell.isEmpty() && unit != headerUnit)
    cell += ' ' + (column == ResultColumn::Area ? QString::fromStdString(row.areaUnit) : unit);
  return cell;
}

QString MeasureWindow::ScaleCell(const ResultRow& row) const {
  const QString word = ScaleWord(row.scale);
  // A row that keeps an earlier scale shows its scale word inside the EarlierScale text;
  // "calibrated" with the English text gives "calibrated (earlier)".
  return KeepsEarlierScale(row) ? texts_.Filled(MeasureText::EarlierScale, word) : word;
}

MeasureWindow::ShownTable MeasureWindow::TableOf(const std::vector<ResultRow>& rows) const {
  ShownTable table;
  // One unit for every header: the scale's unit, or px without a scale.
  const QString lengthUnit = LengthUnitText(scale_, unit_);
  for (const ShownColumn& shown : kShownColumns) {
    // The column of µm/px has no text key, and its header gets no unit suffix since HasUnit is
    // false for it.
    QString header = shown.header ? texts_(*shown.header) : QString::fromUtf8("µm/px");
    if (HasUnit(shown.column))
      header += " (" + lengthUnit +
                (shown.column == ResultColumn::Area ? QString::fromUtf8("²") : "") + ')';
    table.headers << header;
  }
  for (const ResultRow& row : rows) {
    QStringList cells;
    for (const ShownColumn& shown : kShownColumns) {
      const ResultColumn column = shown.column;
      // The Kind cell shows the name of the tool that makes the kind, in the user's language.
      if (column == ResultColumn::Kind) cells << texts_(ToolTextOf(row.kind));
      else if (column == ResultColumn::Scale) cells << ScaleCell(row);
      else cells << CellWithUnit(row, column, lengthUnit);
    }
    // One list per row, its cells in the order of kShownColumns, which FillTable relies on.
    table.cells.push_back(cells);
  }
  return table;
}

// Sizing the columns to their contents lays out every text: done only when the texts change.
void MeasureWindow::FillTable(const ShownTable& shown) {
  // Without the blocker, replacing the rows would emit itemSelectionChanged and set the canvas's
  // selection to -1 or to another row.
  const QSignalBlocker quiet(table_);
  // The headers are set only when they differ from those shown.
  if (shown.headers != shownTable_.headers) table_->setHorizontalHeaderLabels(shown.headers);
  table_->setRowCount(static_cast<int>(shown.cells.size()));
  std::vector<bool> used(std::size(kShownColumns), false);
  for (int r = 0; r < static_cast<int>(shown.cells.size()); ++r) {
    for (int c = 0; c < static_cast<int>(std::size(kShownColumns)); ++c) {
      const ResultColumn column = kShownColumns[c].column;
      const QString& text = shown.cells[r][c];
      // A column counts as used once any row has text in it.
      used[c] = used[c] || !text.isEmpty();
      // A new item for every cell; setItem gives the item to the table, which deletes the one it
      // replaces.
      auto* item = new QTableWidgetItem(text);
      // Figures are aligned right; kind, scale and text words stay on the left.
      if (column != ResultColumn::Kind && column != ResultColumn::Text &&
          column != ResultColumn::Scale)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  }
  for (int c = 0; c < static_cast<int>(std::size(kShownColumns)); ++c)
    table_->setColumnHidden(c, !used[c] && !AlwaysShown(kShownColumns[c].column));
  table_->resizeColumnsToContents();
  // The widening keeps the picture's zoom and place, so new results do not move the picture under
  // the mouse.
  WidenResultsToFit(true);
}

// The results pane grows, up to half the window, until every shown column fits in it; once the
// user has moved the divider, it stays where they put it.
void MeasureWindow::WidenResultsToFit(bool keepView) {
  // Until the window is visible the splitter's sizes are not final; showEvent does the first
  // widening.
  if (!isVisible() || panesSizedByUser_) return;
  // The room needed is that of the frame, of each visible column and of the scroll bar when one
  // shows.
  int needed = 2 * table_->frameWidth();
  for (int c = 0; c < table_->columnCount(); ++c)
    if (!table_->isColumnHidden(c)) needed += table_->columnWidth(c);
  if (table_->verticalScrollBar()->isVisible()) needed += table_->verticalScrollBar()->width();
  QList<int> sizes = splitter_->sizes();
  const int total = sizes[0] + sizes[1];
  // At most half the window: with 1000 pixels in all and 620 needed, 500 are wanted; a pane of 250
  // grows to 500, and one already as wide as wanted is left, so the pane never shrinks here.
  const int wanted = std::min(needed, total / 2);
  if (sizes[1] >= wanted) return;
  // Kept, the picture stays where it is on the screen, at its zoom: the pane takes the canvas's
  // edge.
  canvas_->HoldView(keepView);
  splitter_->setSizes({total - wanted, wanted});
  canvas_->HoldView(false);
}

void MeasureWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // At the first show the view is not kept, so the picture is fitted to the room the results leave
  // it.
  WidenResultsToFit(false);
}

// Delete and Backspace in the results table delete the measurement of the row selected.
bool MeasureWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
      canvas_->DeleteSelected();
      // Returning true consumes the key, so the table does nothing more with it.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MeasureWindow::SelectRowOf(int measurement) {
  const QSignalBlocker quiet(table_);
  // An index with no row, such as -1, leaves no row selected.
  table_->clearSelection();
  if (measurement >= 0 && measurement < table_->rowCount()) table_->selectRow(measurement);
}

void MeasureWindow::MeasurementsChanged(bool settled) {
  ShowResults();
  // The sidecar is written only once a change settles, not at each move of a drag.
  if (settled) WriteSidecar();
}

void MeasureWindow::SetUnit(LengthUnit unit) {
  unit_ = unit;
  // ShowScale shows the scale text, the headers and every figure again in the new unit.
  ShowScale();
}

// Edits.

void MeasureWindow::Undo() {
  // A measurement under way is ended first, so Undo acts on the set as the user sees it.
  canvas_->FinishPending();
  if (!measurements_.Undo()) return;
  // The selection is cleared, since its index may no longer name the same measurement.
  canvas_->SetSelected(-1);
  MeasurementsChanged(true);
}

void MeasureWindow::Redo() {
  // The same order as Undo: the measurement under way ends first, and the selection is cleared
  // after a step.
  canvas_->FinishPending();
  if (!measurements_.Redo()) return;
  canvas_->SetSelected(-1);
  MeasurementsChanged(true);
}

// The table as it is shown (its shown columns), with its headers, one line a row and a tab
// between cells.
void MeasureWindow::CopyResults() {
  // Hidden columns are left out, so the copy has just the columns shown.
  auto line = [this](const std::function<QString(int column)>& cell) {
    QStringList cells;
    for (int c = 0; c < table_->columnCount(); ++c)
      if (!table_->isColumnHidden(c)) cells << cell(c);
    return cells.join('\t') + '\n';
  };
  // The headers make the first line; each line, the last too, ends in a newline.
  QString text = line([this](int c) { return table_->horizontalHeaderItem(c)->text(); });
  for (int r = 0; r < table_->rowCount(); ++r)
    text += line([this, r](int c) { return table_->item(r, c)->text(); });
  QApplication::clipboard()->setText(text);
}

void MeasureWindow::ExportCsv() {
  // The proposed name is the picture's without its ending: "cell.jpg" proposes "cell.csv".
  const auto chosen = ChooseFileToWrite(
      dialogs_, {"CSV file (*.csv)|*.csv", "csv", BaseName(picture_.name) + ".csv"}, kBoxCaption);
  if (!chosen) return;
  std::string why;
  // The rows are built with the current scale and unit, as in the table.
  if (!ReplaceFileBytes(chosen->path, ResultsCsv(ResultRows(measurements_.Items(), scale_, unit_)),
                        &why))
    ShowWarning(texts_.Filled(MeasureText::SaveFailed, QString::fromStdString(why)));
}

// The format is that of ExportPathOf.
void MeasureWindow::ExportPicture(bool withMeasurements) {
  const auto chosen =
      ChooseFileToWrite(dialogs_, {kPictureFilter, "png", BaseName(picture_.name) + ".png"},
                        kBoxCaption, ExportPathOf);
  if (!chosen) return;
  const std::string& path = chosen->path;
  const std::optional<PictureFormat> format = PictureFormatOfPath(path);
  ExportChoice choice;
  // Both menu entries come here; only this flag tells the picture with measurements from the clean
  // one.
  choice.drawMeasurements = withMeasurements;
  // The scale bar follows the File menu's check at the time of export.
  choice.drawScaleBar = scaleBarAction_->isChecked();
  choice.unit = unit_;
  choice.decimalSeparator = decimalSeparator_;
  // The export is drawn on the picture as read, not on the canvas's zoomed view.
  const QImage composed = ComposeExport(picture_.image, measurements_.Items(), scale_, choice);
  std::string error;
  // The scale goes with the picture as well as with the drawing.
  if (!vexa::ExportPicture(composed, path, *format, scale_, kExportJpegQuality, &error))
    ShowWarning(texts_.Filled(MeasureText::SaveFailed, QString::fromStdString(error)));
}

void MeasureWindow::OpenPictureFile() {
  // Cancelling, or a file that cannot be read, keeps the current picture; ChoosePictureFile has
  // already warned.
  if (std::optional<MeasuredPicture> picture = ChoosePictureFile(dialogs_, texts_))
    ShowPicture(std::move(*picture));
}

// Calibration: the selected line is as long as the user says.

void MeasureWindow::Calibrate() {
  // Calibrations are kept per zoom step, so a picture without a zoom code cannot be calibrated.
  if (!picture_.zoomCode) {
    ShowWarning(texts_(MeasureText::CalibrateNoZoom));
    return;
  }
  const std::optional<double> pixels = SelectedLineLength();
  // SelectedLineLength has already warned when no line is selected.
  if (!pixels) return;
  // The prompt shows the line's length with one decimal, 512.34 px as "512.3 px", then the nominal
  // scale when one is known, then the note on distance.
  QString prompt =
      texts_(MeasureText::CalibratePrompt) + "\n\n" +
      texts_.Filled(
          MeasureText::CalibrateLine,
          QString::number(*pixels, 'f', 1).replace('.', QChar(decimalSeparator_)) + " px");
  const PictureScale nominal = NominalScaleOf(*picture_.zoomCode, PixelGrid::Panel());
  if (nominal.Known())
    prompt +=
        '\n' + texts_.Filled(MeasureText::CalibrateNominal, ScaleText(nominal.micrometresPerPixel));
  prompt += "\n\n" + texts_(MeasureText::CalibrateDistance);
  TextRequest request;
  request.caption = texts_(MeasureText::CalibrateTitle).toStdString();
  request.prompt = prompt.toStdString();
  // The preview is worked out from the length in pixels copied into the lambda, for each text it
  // is given.
  request.describe = [this, pixels = *pixels](const std::string& typed) {
    return CalibrationPreview(typed, pixels);
  };
  const std::optional<std::string> typed = dialogs_.AskText(request);
  if (!typed) return;
  // AcceptedCalibration warns or asks the user itself; nothing back means nothing is calibrated.
  const std::optional<double> perPanelPixel = AcceptedCalibration(*typed, *pixels);
  if (!perPanelPixel) return;
  // The calibration is set in the file as it is now, not in a copy read earlier.
  const bool set = ChangeCalibrations([&](Calibrations& calibrations) {
    return calibrations.Set(*picture_.zoomCode, *perPanelPixel);
  });
  // When the change is refused, nothing is written and the measurements keep their scale.
  if (!set) return;
  // The line calibrated with is as long as the user said.
  measurements_.GiveScaleTo(canvas_->Selected());
  // Settled, so the results are shown again and the sidecar is written.
  MeasurementsChanged(true);
}

// Set scale: a distance in pixels is a length; the scale is the picture's, kept in its sidecar.
void MeasureWindow::SetPictureScale() {
  // Does nothing in the two cases in which ShowScale disables the action.
  if (picture_.zoomCode || picture_.pictureFile.empty()) return;
  const int selected = canvas_->Selected();
  const std::vector<Measurement>& items = measurements_.Items();
  QString proposed;
  // Only a selected line proposes its length, with two decimals and the user's separator;
  // otherwise the field starts empty.
  if (selected >= 0 && selected < measurements_.Size() &&
      items[selected].kind == MeasurementKind::Line)
    if (const std::optional<double> length = MeasureInPixels(items[selected]).length)
      proposed = QString::number(*length, 'f', 2).replace('.', QChar(decimalSeparator_));
  const std::string title = texts_(MeasureText::SetScaleTitle).toStdString();
  TextRequest askPixels;
  askPixels.caption = title;
  askPixels.prompt = texts_(MeasureText::SetScalePixels).toStdString();
  askPixels.proposed = proposed.toStdString();
  const auto typedPixels = dialogs_.AskText(askPixels);
  if (!typedPixels) return;
  // A distance that cannot be read ends here, with a warning.
  const std::optional<double> pixels = PixelsFromText(*typedPixels);
  if (!pixels) {
    ShowWarning(texts_(MeasureText::SetScaleBad));
    return;
  }
  TextRequest askLength;
  askLength.caption = title;
  // The second prompt repeats the distance as the user typed it, commas and all.
  askLength.prompt =
      texts_.Filled(MeasureText::SetScaleLength, QString::fromStdString(*typedPixels)).toStdString();
  const auto typedLength = dialogs_.AskText(askLength);
  if (!typedLength) return;
  const std::optional<double> micrometres = MicrometresFromText(*typedLength, unit_);
  // The scale is micrometres over pixels: 250 µm over 500 px is 0.5 µm/px, kept only if
  // kScaleRange holds it.
  if (!micrometres || !kScaleRange.Holds(*micrometres / *pixels)) {
    ShowWarning(texts_(MeasureText::SetScaleBad));
    return;
  }
  // Kept per picture: ReadScale uses it, since this picture has no zoom code, and the sidecar
  // stores it.
  setMicrometresPerPixel_ = *micrometres / *pixels;
  ReadScale();
  WriteSidecar();
}

void MeasureWindow::RemovePictureScale() {
  if (!setMicrometresPerPixel_) return;
  setMicrometresPerPixel_.reset();
  // Without it ReadScale falls back to the file's scale, or to none.
  ReadScale();
  WriteSidecar();
}

void MeasureWindow::RescaleAll() {
  // A measurement under way is ended first, so it too takes the current scale.
  canvas_->FinishPending();
  // TakeScaleForAll tells whether any row changed; only then are the results shown and the sidecar
  // written.
  if (measurements_.TakeScaleForAll()) MeasurementsChanged(true);

}

std::optional<double> MeasureWindow::SelectedLineLength() {
  const int selected = canvas_->Selected();
  if (selected >= 0 && selected < measurements_.Size()) {
    const Measurement& chosen = measurements_.Items()[selected];
    const std::optional<double> length = MeasureInPixels(chosen).length;
    // Only a line with a length above 0 is used; a polyline, or a line whose ends share a pixel,
    // gets the warning.
    if (chosen.kind == MeasurementKind::Line && length && *length > 0) return length;
  }
  ShowWarning(texts_(MeasureText::CalibrateNeedsLine));
  return std::nullopt;
}

std::string MeasureWindow::CalibrationPreview(const std::string& typed, double linePixels) const {
  const LengthEntry entry = ReadLengthEntry(typed, unit_);
  QString preview;
  switch (entry.status) {
    case LengthEntryStatus::Ambiguous:
      preview = texts_.Filled(MeasureText::CalibrateAmbiguous, QString::fromStdString(typed));
      break;
    case LengthEntryStatus::Unreadable:
      // Text that is only blanks gives no message, so the preview stays empty until the user types
      // something.
      if (typed.find_first_not_of(" \t") != std::string::npos)
        preview = texts_(MeasureText::CalibrateBadLength);
      break;
    case LengthEntryStatus::Read: {
      // The scale is the typed length over the line's pixels: 250 µm over 500 px shows as 0.5
      // µm/px; it is shown as the result if CalibrationFromLine accepts it, otherwise with the
      // not-physical text.
      const QString scale = ScaleText(entry.micrometres / linePixels);
      const bool physical =
          CalibrationFromLine(linePixels, PixelGrid::Panel().panelPixelsPerPixel, entry.micrometres)
              .has_value();
      preview = texts_.Filled(
          physical ? MeasureText::CalibrateResult : MeasureText::CalibrateNotPhysical, scale);
      break;
    }
  }
  return preview.toStdString();
}

std::optional<double> MeasureWindow::AcceptedCalibration(const std::string& typed,
                                                         double linePixels) {
  // The same reading and checks as the preview, now ending in warnings.
  const LengthEntry entry = ReadLengthEntry(typed, unit_);
  if (entry.status == LengthEntryStatus::Ambiguous) {
    ShowWarning(texts_.Filled(MeasureText::CalibrateAmbiguous, QString::fromStdString(typed)));
    return std::nullopt;
  }
  if (entry.status == LengthEntryStatus::Unreadable) {
    ShowWarning(texts_(MeasureText::CalibrateBadLength));
    return std::nullopt;
  }
  // The value stored per zoom step comes from CalibrationFromLine, which gives nothing for a scale
  // beyond the physical range.
  const std::optional<double> perPanelPixel =
      CalibrationFromLine(linePixels, PixelGrid::Panel().panelPixelsPerPixel, entry.micrometres);
  if (!perPanelPixel) {
    ShowWarning(texts_.Filled(MeasureText::CalibrateNotPhysical,
                              ScaleText(entry.micrometres / linePixels)));
    return std::nullopt;
  }
  const std::optional<double> nominal = NominalMicrometresPerPanelPixel(*picture_.zoomCode);
  // A value more than three times off the nominal is questioned: with a nominal of 1.0, 3.5 and
  // 0.3 are asked about (0.3 × 3 = 0.9 is below 1), while 2.9 and 0.34 pass.
  if (nominal && (*perPanelPixel > *nominal * kFarFromNominal ||
                  *perPanelPixel * kFarFromNominal < *nominal)) {
    const QString both = ScaleText(*perPanelPixel) + " (" + texts_(MeasureText::Nominal) + ": " +
                         ScaleText(*nominal) + ')';
    BoxRequest question{kBoxCaption,
                        texts_.Filled(MeasureText::CalibrateFarFromNominal, both).toStdString(),
                        BoxIcon::Warning, BoxButtons::OkCancel, false};
    // Cancel is the default answer, so pressing Enter does not accept a doubtful calibration.
    question.defaultAnswer = BoxAnswer::Cancel;
    if (dialogs_.MessageBox(question) != BoxAnswer::Ok) return std::nullopt;
  }
  return perPanelPixel;
}

void MeasureWindow::ResetCalibration() {
  if (!picture_.zoomCode) return;
  ChangeCalibrations([&](Calibrations& calibrations) {
    calibrations.Reset(*picture_.zoomCode);
    // A reset always counts as a change, so the file is always written.
    return true;
  });
}

// The user's calibrations as the file holds them now, changed and written back (a failure to
// write is told), then every window told to take its scale anew; false when the change is
// refused or the file is none that vexa wrote, and nothing is written.
bool MeasureWindow::ChangeCalibrations(const std::function<bool(Calibrations&)>& change) {
  const std::string path = CalibrationFilePath();
  // Read again just before the change, so calibrations written meanwhile, by this window or any
  // other, are kept.
  CalibrationsRead read = ReadCalibrations(path);
  // A file too large to read is not rewritten.
  if (read.tooLarge) {
    ShowWarning(texts_.Filled(MeasureText::CalibrationsTooLarge, QString::fromStdString(path)));
    return false;
  }
  if (!change(read.calibrations)) return false;
  std::string why;
  // A failed write is told, yet the change still counts as made and is announced.
  if (!SaveCalibrations(path, read.calibrations, &why))
    ShowWarning(texts_.Filled(MeasureText::SaveFailed, QString::fromStdString(why)));
  // Announce lets the windows that watch the calibration file take up the change.
  CalibrationWatch::Announce();
  return true;
}

// The sidecar.

void MeasureWindow::ReadSidecar() {
  // A picture without a file has no sidecar: its measurements are not kept.
  if (picture_.pictureFile.empty()) return;
  const SidecarResult read = vexa::ReadSidecar(SidecarPathOf(picture_.pictureFile));
  switch (read.status) {
    case SidecarStatus::Read:
      // A sidecar written for another picture, by id or digest, is not shown and is marked unread
      // without a warning, so the first write moves it aside instead of writing over it.
      if (SidecarBelongsTo(read.content, picture_.pictureId, picture_.pictureDigest)) {
        measurements_ = MeasurementSet(read.content.measurements);
        setMicrometresPerPixel_ = read.content.setMicrometresPerPixel;
      } else {
        sidecarUnread_ = true;
      }
      break;
    case SidecarStatus::Damaged:
      sidecarUnread_ = true;
      ShowWarning(texts_.Filled(MeasureText::SidecarDamaged, QString::fromStdString(read.detail)));
      break;
    case SidecarStatus::NewerVersion:
      sidecarUnread_ = true;
      ShowWarning(texts_(MeasureText::SidecarNewer));
      break;
    // Any other status leaves the set empty, with no warning.
    default: break;
  }
}

bool MeasureWindow::MoveUnreadSidecarAside() {
  // With nothing unread, the sidecar may be written at once.
  if (!sidecarUnread_) return true;
  const std::string sidecar = SidecarPathOf(picture_.pictureFile);
  // Moving gives the new path, which the warning names.
  if (const std::optional<std::string> aside = MoveSidecarAside(sidecar)) {
    sidecarUnread_ = false;
    ShowWarning(texts_.Filled(MeasureText::SidecarKeptAside, QString::fromStdString(*aside)));
    return true;
  }
  // When the move fails because the file is gone, nothing is left to keep and writing may go on.
  if (!QFile::exists(QString::fromStdString(sidecar))) {
    sidecarUnread_ = false; // gone meanwhile: nothing to keep
    return true;
  }
  // The warning comes once per picture, since ShowPicture clears the flag; every later write is
  // skipped while the sidecar stays unread.
  if (!sidecarStuckTold_)
    ShowWarning(texts_.Filled(MeasureText::SidecarNotMoved, QString::fromStdString(sidecar)));
  sidecarStuckTold_ = true;
  return false;
}

void MeasureWindow::WriteSidecar() {
  // Nothing is written for a picture without a file, nor while an unread sidecar is still in the
  // way.
  if (picture_.pictureFile.empty() || !MoveUnreadSidecarAside()) return;
  SidecarContent content;
  // The picture's size, id and digest are stored, so that ReadSidecar can later check that the
  // sidecar belongs to the picture.
  content.pictureWidth = picture_.image.width();
  content.pictureHeight = picture_.image.height();
  content.pictureId = picture_.pictureId;
  content.pictureDigest = picture_.pictureDigest;
  content.setMicrometresPerPixel = setMicrometresPerPixel_;
  content.measurements = measurements_.Items();
  const SidecarResult written = vexa::WriteSidecar(SidecarPathOf(picture_.pictureFile), content);
  // Only a failed write is told; other statuses pass silently.
  if (written.status == SidecarStatus::WriteFailed)
    ShowWarning(texts_.Filled(MeasureText::SaveFailed, QString::fromStdString(written.detail)));
}

// A label as long as a sidecar keeps, at most.
std::optional<std::string> MeasureWindow::AskLabelText() {
  TextRequest request;
  request.caption = texts_(MeasureText::TextTool).toStdString();
  request.prompt = texts_(MeasureText::LabelPrompt).toStdString();
  std::optional<std::string> text = dialogs_.AskText(request);
  // A longer label is cut to the sidecar's limit, counted in QString characters, so what is shown
  // is what the sidecar keeps.
  if (text && QString::fromStdString(*text).size() > kSidecarMaxLabelCharacters)
    *text = QString::fromStdString(*text).left(kSidecarMaxLabelCharacters).toStdString();
  return text;
}

// Every warning of the window goes through Warn, under the window's caption.
void MeasureWindow::ShowWarning(const QString& text) { Warn(dialogs_, text); }

} // namespace vexa

#pragma once
// MeasureWindow: the measuring window. One picture on a MeasureCanvas with the measuring tools,
// beside it the results table in micrometres or millimetres (pixels without a scale), each row
// saying whether its scale is calibrated or nominal. Calibration of the picture's zoom step,
// export of the picture and of the results, undo and redo. The measurements of a picture with a
// file are kept in its sidecar and come back when it is opened again. A calibration made in any
// window, or in the file by another vexa, is taken at once by every window.
#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "measure/MeasureTexts.h"
#include "measure/MeasurementResults.h"
#include "measure/MeasurementSet.h"
#include "scale/PictureScale.h"

class QAction;
class QActionGroup;
class QLabel;
class QSplitter;
class QTableWidget;

namespace vexa {

class CalibrationWatch;
class Dialogs;
class MeasureCanvas;
struct CalibrationsRead;

// A picture to measure: the panel picture of a stored picture (its cache bitmap) or a live frame,
// or a picture file.
struct MeasuredPicture {
  QImage image;
  std::optional<uint8_t> zoomCode; // none for a picture file: measured in pixels
  std::string name;                // for the title and the proposed export names
  // Where the measurements are kept: the picture's file beside which the sidecar lies, or empty
  // for a frozen live frame, whose measurements go with the window.
  std::string pictureFile;
  uint32_t pictureId = 0;    // the device's PictureId; 0 for a picture file
  std::string pictureDigest; // PictureDigest of the device's bytes, or of the file's
  // The scale a picture file states itself, for a file without a zoom code.
  std::optional<double> fileMicrometresPerPixel;
  bool cutShort = false; // a JPEG file whose data end early: the rest of it is grey
};

// The picture of a file for measuring; none when it does not read as a picture. TIFFs are read
// by TiffReader.h where they are of its kind, by Qt's readers otherwise.
std::optional<MeasuredPicture> PictureFromFile(const std::string& path);

// A picture file the user chooses to measure; none when they cancel, or when the file does not
// read as a picture, which they are told in a box, as they are of a picture cut short.
std::optional<MeasuredPicture> ChoosePictureFile(Dialogs& dialogs, const MeasureTexts& texts);

class MeasureWindow : public QMainWindow {
  Q_OBJECT
public:
  MeasureWindow(MeasuredPicture picture, Dialogs& dialogs, MeasureTexts texts,
                char decimalSeparator, QWidget* parent = nullptr);

  // Shows another picture with the measurements kept for it.
  void ShowPicture(MeasuredPicture picture);
  const MeasurementSet& Measurements() const { return measurements_; }
  PictureScale Scale() const { return scale_; }
  LengthUnit Unit() const { return unit_; }

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateCanvasAndTable();
  void CreateMenus();
  void CreateToolBar();
  QAction* AddAction(QMenu* menu, const char* name, MeasureText text,
                     const QKeySequence& keys = {});

  // The scale from the zoom step and the user's calibrations, or the one the user set for the
  // picture, or the file's own; then shown.
  void ReadScale();
  // The scale in the status bar, the window's title and the results, in the unit chosen.
  void ShowScale();
  // What of the calibration file is not used, in the status bar; nothing when all is.
  void ShowCalibrationProblem(const CalibrationsRead& read);
  // Micrometres per pixel in the unit chosen, to three significant figures: "1.73 µm/px".
  QString ScaleText(double micrometresPerPixel) const;
  // The texts of the results table: its headers and a row of cells for each measurement.
  struct ShownTable {
    QStringList headers;
    std::vector<QStringList> cells;
    bool operator==(const ShownTable&) const = default;
  };
  void ShowResults();
  void ShowEarlierScaleNote(const std::vector<ResultRow>& rows);
  QString ScaleCell(const ResultRow& row) const;
  QString CellWithUnit(const ResultRow& row, ResultColumn column, const QString& headerUnit) const;
  ShownTable TableOf(const std::vector<ResultRow>& rows) const;
  void FillTable(const ShownTable& shown);
  // keepView: the picture keeps its zoom and place on the screen (not fitted anew).
  void WidenResultsToFit(bool keepView);
  void MeasurementsChanged(bool settled);
  void SelectRowOf(int measurement);
  void SetUnit(LengthUnit unit);

  void Undo();
  void Redo();
  void CopyResults();
  void ExportCsv();
  void ExportPicture(bool withMeasurements);
  void OpenPictureFile();
  void Calibrate();
  // The selected line's length in pixels; none, and the user told, when no line is selected.
  std::optional<double> SelectedLineLength();
  // What the scale would be with the length typed, under the calibration box's field.
  std::string CalibrationPreview(const std::string& typed, double linePixels) const;
  // The calibration the length typed gives, once the user accepts it; none, and the user told
  // why, when it gives none or they decline it.
  std::optional<double> AcceptedCalibration(const std::string& typed, double linePixels);
  void ResetCalibration();
  bool ChangeCalibrations(const std::function<bool(Calibrations&)>& change);
  void SetPictureScale();
  void RemovePictureScale();
  void RescaleAll();

  void ReadSidecar();
  void WriteSidecar();
  // The sidecar that could not be read moved aside, and the user told; false when it stays
  // (nothing is written over it).
  bool MoveUnreadSidecarAside();
  std::optional<std::string> AskLabelText();
  void ShowWarning(const QString& text);
  QString ScaleWord(ScaleSource source) const;

  MeasuredPicture picture_;
  Dialogs& dialogs_;
  MeasureTexts texts_;
  char decimalSeparator_;
  MeasurementSet measurements_;
  PictureScale scale_;
  LengthUnit unit_ = LengthUnit::Micrometre;
  std::optional<double> setMicrometresPerPixel_; // the scale the user set for the picture
  // The picture's sidecar holds what could not be read (damaged, later, too large, another
  // picture's): it is moved aside before the first write.
  bool sidecarUnread_ = false;
  bool sidecarStuckTold_ = false; // the user was told it could not be moved aside

  MeasureCanvas* canvas_ = nullptr;
  QSplitter* splitter_ = nullptr;
  bool panesSizedByUser_ = false; // the divider was moved: the results pane keeps its width
  QTableWidget* table_ = nullptr;
  QLabel* scaleLabel_ = nullptr;
  QLabel* earlierScaleNote_ = nullptr;
  QLabel* calibrationProblem_ = nullptr;
  CalibrationWatch* calibrationWatch_ = nullptr;
  ShownTable shownTable_; // what the table shows
  QActionGroup* tools_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* scaleBarAction_ = nullptr;
  QAction* calibrateAction_ = nullptr;
  QAction* resetCalibrationAction_ = nullptr;
  QAction* setScaleAction_ = nullptr;
  QAction* removeScaleAction_ = nullptr;
  QAction* rescaleAllAction_ = nullptr;
  QAction* micrometresAction_ = nullptr;
  QAction* millimetresAction_ = nullptr;
};

} // namespace vexa

#pragma once
// The texts of the measuring window and of the main window's ways into it, by their key in the
// [Measure] section of System.ini and of each language's file. A text that the language's file
// lacks is taken from System.ini, and one that System.ini lacks from the built-in English one.
#include <QString>
#include <array>
#include <string>
#include <vector>

namespace vexa {

enum class MeasureText {
  ToolsMenu,
  MeasureSelected,
  MeasureFile,
  FreezeAndMeasure,
  ListMeasure,
  WindowTitle,
  FrozenFrame,
  FileMenu,
  OpenFile,
  ExportClean,
  ExportDrawn,
  ScaleBarOnExport,
  ExportCsv,
  Close,
  EditMenu,
  Undo,
  Redo,
  Copy,
  Delete,
  ViewMenu,
  ZoomIn,
  ZoomOut,
  ActualSize,
  FitToWindow,
  ScaleMenu,
  Calibrate,
  ResetCalibration,
  Micrometres,
  Millimetres,
  SelectTool,
  LineTool,
  PolylineTool,
  AngleTool,
  CircleTool,
  RectangleTool,
  CountTool,
  TextTool,
  NumberColumn,
  KindColumn,
  LengthColumn,
  WidthColumn,
  HeightColumn,
  DiameterColumn,
  AreaColumn,
  PerimeterColumn,
  AngleColumn,
  CountColumn,
  TextColumn,
  ScaleColumn,
  Calibrated,
  Nominal,
  FromFile,
  Pixels,
  ScaleStatus,
  NoScaleStatus,
  CalibrateTitle,
  CalibratePrompt,
  CalibrateDistance,
  CalibrateNeedsLine,
  CalibrateBadLength,
  CalibrateNoZoom,
  CalibrateLine,
  CalibrateNominal,
  CalibrateResult,
  CalibrateAmbiguous,
  CalibrateFarFromNominal,
  CalibrateNotPhysical,
  CalibrationsRefused,
  CalibrationsTooLarge,
  CircleOnALine,
  LabelPrompt,
  SidecarDamaged,
  SidecarNewer,
  SidecarKeptAside,
  SidecarNotMoved,
  SetScale,
  RemoveScale,
  RescaleAll,
  SetScaleTitle,
  SetScalePixels,
  SetScaleLength,
  SetScaleBad,
  SetByUser,
  EarlierScale,
  EarlierScaleNote,
  SaveFailed,
  OpenFailed,
  CutShort,
  kCount
};

constexpr int kMeasureTextCount = static_cast<int>(MeasureText::kCount);

// The key of a text in the [Measure] section, and its built-in English words (ASCII, as
// System.ini's).
const char* MeasureTextKey(MeasureText text);
const char* BuiltInMeasureText(MeasureText text);

class MeasureTexts {
public:
  // The built-in English texts.
  MeasureTexts();
  // The texts of languageMode from the language files in folder, with the fallbacks above.
  static MeasureTexts Read(const std::string& folder, int languageMode);
  // The texts the [Measure] section of the file lacks, for DamagedFile: "[Measure] ToolsMenu",
  // or "the [Measure] section" when it has none of them.
  static std::vector<std::string> LackingIn(const std::string& iniPath);

  const QString& operator()(MeasureText text) const { return texts_[static_cast<size_t>(text)]; }
  // text with its one "%s" filled by value.
  QString Filled(MeasureText text, const QString& value) const;

private:
  std::array<QString, kMeasureTextCount> texts_;
};

} // namespace vexa

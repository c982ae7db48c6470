/*
 * Holds each measuring text's ini key and its built-in English words in one table indexed by
 * MeasureText, and fills a MeasureTexts from that table or from language files. Read starts from
 * the built-in words, lays the [Measure] section of the English mode's file over them, then the
 * chosen language's section over that, so each text comes from the most specific file that has it.
 * LackingIn lists the keys a file lacks, for reporting. Filled puts a value into a text's "%s".
 * The table's order must follow the enum: every lookup indexes the table by the enum's value.
 */
#include "measure/MeasureTexts.h"

#include "texts/MessageCatalogue.h"
#include "os/CodePage.h"
#include "os/IniFile.h"
#include "os/Paths.h"
#include "texts/TextCodec.h"

namespace vexa {
namespace {

// The one section that Read and LackingIn look up keys in, and the name LackingIn writes into its
// reports.
constexpr const char* kMeasureSection = "Measure";

// One row of the table: the key as it is written in the ini files, and the words used when no file
// gives the text.
struct Entry {
  const char* key;
  const char* english;
};

// In the order of MeasureText.
constexpr Entry kEntries[] = {
    {"ToolsMenu", "Tools"},
    {"MeasureSelected", "Measure the selected picture"},
    {"MeasureFile", "Measure a picture file..."},
    {"FreezeAndMeasure", "Freeze and measure"},
    {"ListMeasure", "Measure"},
    {"WindowTitle", "Measure: %s"},
    {"FrozenFrame", "live frame"},
    {"FileMenu", "File"},
    {"OpenFile", "Open a picture file..."},
    {"ExportClean", "Export the picture..."},
    {"ExportDrawn", "Export the picture with its measurements..."},
    {"ScaleBarOnExport", "Scale bar on exported pictures"},
    {"ExportCsv", "Export the results as CSV..."},
    {"Close", "Close"},
    {"EditMenu", "Edit"},
    {"Undo", "Undo"},
    {"Redo", "Redo"},
    {"Copy", "Copy the results"},
    {"Delete", "Delete the measurement"},
    {"ViewMenu", "View"},
    {"ZoomIn", "Zoom in"},
    {"ZoomOut", "Zoom out"},
    {"ActualSize", "Actual size (1:1)"},
    {"FitToWindow", "Fit to the window"},
    {"ScaleMenu", "Scale"},
    {"Calibrate", "Calibrate with the selected line..."},
    {"ResetCalibration", "Reset the calibration of this zoom step"},
    {"Micrometres", "Micrometres"},
    {"Millimetres", "Millimetres"},
    {"SelectTool", "Select"},
    {"LineTool", "Line"},
    {"PolylineTool", "Polyline"},
    {"AngleTool", "Angle"},
    {"CircleTool", "Circle"},
    {"RectangleTool", "Rectangle"},
    {"CountTool", "Count"},
    {"TextTool", "Text"},
    {"NumberColumn", "No."},
    {"KindColumn", "Kind"},
    {"LengthColumn", "Length"},
    {"WidthColumn", "Width"},
    {"HeightColumn", "Height"},
    {"DiameterColumn", "Diameter"},
    {"AreaColumn", "Area"},
    {"PerimeterColumn", "Perimeter"},
    {"AngleColumn", "Angle (deg)"},
    {"CountColumn", "Count"},
    {"TextColumn", "Text"},
    {"ScaleColumn", "Scale"},
    {"Calibrated", "calibrated"},
    {"Nominal", "nominal"},
    {"FromFile", "from the file"},
    {"Pixels", "pixels"},
    {"ScaleStatus", "Scale: %s"},
    {"NoScaleStatus", "No scale for this zoom step: values in pixels"},
    {"CalibrateTitle", "Calibrate"},
    {"CalibratePrompt",
     "Type the true length of the selected line with its unit, um or mm (for example 250 um or "
     "1 mm)."},
    {"CalibrateDistance",
     "A handheld microscope's scale changes with its distance to the specimen: the calibration "
     "holds only at the distance at which it is made."},
    {"CalibrateNeedsLine",
     "Draw a line over something of known length (a stage micrometre, a millimetre rule), "
     "select it, then calibrate."},
    {"CalibrateBadLength", "The length could not be read: type a number followed by um or mm."},
    {"CalibrateNoZoom", "This picture has no zoom step: it can be measured in pixels only."},
    {"CalibrateLine", "The selected line is %s long."},
    {"CalibrateNominal", "Nominal scale: %s"},
    {"CalibrateResult", "Scale after calibrating: %s"},
    {"CalibrateAmbiguous",
     "\"%s\" can be read in two ways. Type the length without a thousands separator and with "
     "one . or , before its decimals, for example 1000 um, 0.25 mm or 0,25 mm."},
    {"CalibrateFarFromNominal",
     "This calibration gives %s, more than three times away from the nominal scale. Is the length "
     "right? Calibrate all the same?"},
    {"CalibrateNotPhysical",
     "A scale of %s is beyond any that a microscope gives: nothing was calibrated."},
    {"CalibrationsRefused", "Calibrations not used, beyond any physical scale: %s"},
    {"CalibrationsTooLarge",
     "The calibration file is larger than any calibration file and was not read: %s"},
    {"CircleOnALine",
     "The three points lie on one line and make no circle: click three points on its rim."},
    {"LabelPrompt", "Text of the label:"},
    {"SidecarDamaged", "The measurements kept for this picture could not be read: %s"},
    {"SidecarNewer",
     "The measurements kept for this picture were written by a later vexa and are not shown."},
    {"SidecarKeptAside",
     "The measurements file of this picture could not be read; it was kept as %s, and the "
     "measurements made now are kept in a new one."},
    {"SidecarNotMoved",
     "The measurements file of this picture could not be read nor moved aside (%s): the "
     "measurements made now are not kept."},
    {"SetScale", "Set the scale of this picture..."},
    {"RemoveScale", "Remove the scale set for this picture"},
    {"RescaleAll", "Measure every row at the current scale"},
    {"SetScaleTitle", "Set the scale"},
    {"SetScalePixels", "Distance in pixels (the selected line's length is proposed):"},
    {"SetScaleLength", "Known length of %s pixels, with its unit, um or mm (for example 250 um):"},
    {"SetScaleBad",
     "The scale could not be set: type a distance in pixels above 0, then a length followed by "
     "um or mm."},
    {"SetByUser", "set for this picture"},
    {"EarlierScale", "%s (earlier)"},
    {"EarlierScaleNote", "rows marked (earlier) keep the scale they were measured with"},
    {"SaveFailed", "The file could not be written: %s"},
    {"OpenFailed", "This file could not be opened as a picture."},
    {"CutShort", "This picture file is cut short: the missing part of the picture is shown grey."},
};
// Catches a text added to the enum but not to the table, or the reverse; it counts only, so a
// table of the right length in a different order still compiles and gives each text another's key
// and words.
static_assert(std::size(kEntries) == kMeasureTextCount);

// Indexes by the enum's value, so only values 0 to kMeasureTextCount - 1 lie inside the table;
// MeasureText::kCount does not.
const Entry& EntryOf(MeasureText text) { return kEntries[static_cast<size_t>(text)]; }

} // namespace

const char* MeasureTextKey(MeasureText text) { return EntryOf(text).key; }
const char* BuiltInMeasureText(MeasureText text) { return EntryOf(text).english; }

// Starts from the built-in words, so every text has a value even when no file is ever read.
MeasureTexts::MeasureTexts() {
  for (int i = 0; i < kMeasureTextCount; ++i)
    texts_[static_cast<size_t>(i)] = QString::fromUtf8(kEntries[i].english);
}

MeasureTexts MeasureTexts::Read(const std::string& folder, int languageMode) {
  // Each pass overwrites only the texts its file has, so a text missing from the language's file
  // keeps what the English pass or the built-in table gave it.
  MeasureTexts texts;
  // English first, then the language over it.
  for (int mode : {static_cast<int>(English), languageMode}) {
    // Each pass opens the file of its own mode in folder and decodes with that mode's code page,
    // because each file's values are read as bytes in its language's code page.
    const IniFile ini(AppendName(folder, LanguageFileOf(mode).fileName));
    for (int i = 0; i < kMeasureTextCount; ++i) {
      const std::string bytes = ReadText(ini, kMeasureSection, kEntries[i].key);
      // An empty value counts as missing: it never blanks a text that an earlier pass or the
      // built-in table gave.
      if (!bytes.empty())
        texts.texts_[static_cast<size_t>(i)] = DecodeText(bytes, CodePageOfLanguage(mode));
    }
    // When languageMode is English itself, the first pass has already read its file, so the loop
    // stops instead of reading the same file twice.
    if (mode == languageMode) break;
  }
  return texts;
}

std::vector<std::string> MeasureTexts::LackingIn(const std::string& iniPath) {
  const IniFile ini(iniPath);
  std::vector<std::string> lacking;
  // Each missing key is reported as "[Measure] key", for example "[Measure] ToolsMenu"; a key
  // present with an empty value counts as missing too.
  for (const Entry& entry : kEntries)
    if (ReadText(ini, kMeasureSection, entry.key).empty())
      lacking.push_back(std::string("[") + kMeasureSection + "] " + entry.key);
  // When every key is missing, one entry names the whole section instead of listing all of them,
  // for example for a file that has no [Measure] section.
  if (lacking.size() == std::size(kEntries))
    return {std::string("the [") + kMeasureSection + "] section"};
  return lacking;
}

QString MeasureTexts::Filled(MeasureText text, const QString& value) const {
  // Starts from the text as read, so a translation's words are filled just as the English ones
  // are.
  QString filled = (*this)(text);
  // Only the first "%s" is replaced. A text without one, such as a translation that dropped it,
  // comes back unchanged and without the value. Example: "Scale: %s" filled with "0.500 µm/px"
  // gives "Scale: 0.500 µm/px".
  const qsizetype at = filled.indexOf(QLatin1String("%s"));
  // The 2 is the length of "%s"; the value takes its place, whatever the value's own length.
  if (at >= 0) filled.replace(at, 2, value);
  return filled;
}

} // namespace vexa

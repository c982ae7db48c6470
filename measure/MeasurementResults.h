#pragma once
// The results table: one row per measurement with its values in the user's unit (micrometres or
// millimetres; pixels without a scale), each row marked with the scale it uses and where that
// came from, and the table as CSV text. A measurement is measured at the scale it was made with
// (Measurement::scale), else at the picture's.
#include <optional>
#include <string>
#include <vector>

#include "measure/Measurement.h"
#include "scale/PictureScale.h"

namespace vexa {

struct ResultRow {
  int number = 0; // from 1, in the order of the measurements
  MeasurementKind kind = MeasurementKind::Line;
  std::optional<double> length, width, height, diameter, perimeter; // in lengthUnit
  std::optional<double> area;                                       // in areaUnit
  std::optional<double> angleDegrees;
  std::optional<int> count;
  std::string text;
  std::string lengthUnit; // "µm", "mm" or "px" (UTF-8)
  std::string areaUnit;   // "µm²", "mm²" or "px²"
  ScaleSource scale = ScaleSource::None;
  double micrometresPerPixel = 0.0; // of the scale used; 0 without one
  bool earlierScale = false;        // a scale other than the picture's of now
};

// The rows of measurements made on a picture whose scale is now scale, lengths in unit where
// the row's scale is known.
std::vector<ResultRow> ResultRows(const std::vector<Measurement>& measurements,
                                  const PictureScale& scale, LengthUnit unit);

// The table's columns, in their order.
enum class ResultColumn {
  Number,
  Kind,
  Length,
  Width,
  Height,
  Diameter,
  Area,
  Angle,
  Count,
  Text,
  LengthUnit,
  AreaUnit,
  Scale,
  MicrometresPerPixel,
  Perimeter, // last, so that the columns before keep their places in CSV files
};
constexpr int kResultColumns = static_cast<int>(ResultColumn::Perimeter) + 1;

// The CSV header's name of a column ("length", "angle_deg", ...), of a kind ("line", "polyline",
// "angle", "circle", "rectangle", "count", "text") and of a scale source ("calibrated",
// "nominal", "pixels"): stable English words for files, not display texts.
const char* ColumnName(ResultColumn column);
const char* KindName(MeasurementKind kind);
const char* ScaleName(ScaleSource source);

// The text of one cell: numbers with the decimals that suit their unit (DecimalsOf) and
// decimalSeparator, the micrometres per pixel to 6 significant digits; empty for a value the
// row does not have; kind and scale by their names.
std::string CellText(const ResultRow& row, ResultColumn column, char decimalSeparator = '.');
// Decimals shown: lengths 2 in µm and px, 4 in mm; areas 1 in µm² and px², 6 in mm²; angles 2.
int LengthDecimals(const std::string& lengthUnit);
int AreaDecimals(const std::string& areaUnit);

// The table as CSV (RFC 4180) after a UTF-8 byte-order mark (by which spreadsheet programs take
// "µm" as UTF-8): a header row of the column names, then one record per row, cells as CellText
// with '.', fields holding a comma, a quote or a line break in double quotes (quotes doubled),
// each record ended by CR LF. A label beginning as a formula would ('=', '+', '-', '@', a tab or
// a CR) gets a "'" before it, so that a spreadsheet shows it as text.
std::string ResultsCsv(const std::vector<ResultRow>& rows);

} // namespace vexa

/*
 * Turns measurements into result rows, and rows into cell texts and CSV. RowOf uses each
 * measurement's own scale when it is known, else the picture's, and converts MeasureInPixels'
 * values by that scale's length per pixel (its square for areas). It also notes the units and the
 * scale used. CellText formats one value with the decimals of its unit, and ResultsCsv writes
 * every cell of every row through it with '.' as the decimal point, quoting fields where needed.
 */
#include "measure/MeasurementResults.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vexa {
namespace {

constexpr double kMicrometresPerMillimetre = 1000.0;
constexpr int kAngleDecimals = 2;
constexpr int kScaleDigits = 6;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

struct Units {
  std::string length, area;
  double perPixel = 1.0; // length units per pixel
};

Units UnitsOf(const PictureScale& scale, LengthUnit unit) {
  // Without a known scale, values stay in pixels at one unit per pixel.
  if (!scale.Known()) return {"px", "px\u00B2", 1.0};
  if (unit == LengthUnit::Millimetre)
    return {"mm", "mm\u00B2", scale.micrometresPerPixel / kMicrometresPerMillimetre};
  return {"\u00B5m", "\u00B5m\u00B2", scale.micrometresPerPixel};
}

std::optional<double> Scaled(const std::optional<double>& value, double factor) {
  if (!value) return std::nullopt;
  return *value * factor;
}

ResultRow RowOf(int number, const Measurement& measurement, const PictureScale& pictureScale,
                LengthUnit unit) {
  // A measurement with no known scale of its own is measured at the picture's current scale, which
  // may itself be unknown.
  const PictureScale& scale = measurement.scale.Known() ? measurement.scale : pictureScale;
  const Units units = UnitsOf(scale, unit);
  const PixelValues pixels = MeasureInPixels(measurement);
  ResultRow row;
  row.number = number;
  row.kind = measurement.kind;
  row.length = Scaled(pixels.length, units.perPixel);
  row.width = Scaled(pixels.width, units.perPixel);
  row.height = Scaled(pixels.height, units.perPixel);
  row.diameter = Scaled(pixels.diameter, units.perPixel);
  row.perimeter = Scaled(pixels.perimeter, units.perPixel);
  // Areas scale by the square of the factor: 100 square pixels at 0.5 µm per pixel are 25 µm².
  row.area = Scaled(pixels.area, units.perPixel * units.perPixel);
  row.angleDegrees = pixels.angleDegrees;
  row.count = pixels.count;
  row.text = measurement.text;
  row.lengthUnit = units.length;
  row.areaUnit = units.area;
  row.scale = scale.source;
  row.micrometresPerPixel = scale.Known() ? scale.micrometresPerPixel : 0.0;
  // This is false whenever the measurement had no scale of its own, because the picture's scale is
  // then the one used.
  row.earlierScale = !(scale == pictureScale);
  return row;
}

std::string Fixed(const std::optional<double>& value, int decimals, char decimalSeparator) {
  if (!value) return {};
  std::array<char, 64> digits{};
  // Writes fixed notation with the given decimals: 3.14159 with 2 gives "3.14". to_chars ignores
  // the locale and writes '.', which the loop below replaces.
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), *value,
                                     std::chars_format::fixed, decimals);
  std::string text(digits.data(), written.ptr);
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

bool NeedsQuotes(const std::string& field) {
  return field.find_first_of(",\"\r\n") != std::string::npos;
}

// value to digits significant digits, without an exponent; empty when it is not above zero.
std::string Significant(double value, int digits, char decimalSeparator) {
  if (!(value > 0.0)) return {};
  // The decimals come from the value's power of ten. 0.5 has floor(log10) of -1, so 6 decimals
  // give "0.500000"; 1234.5 has 3, so 2 decimals give "1234.50". Values of 100000 or more get 0
  // decimals. The negated test above also returns empty for NaN.
  const int decimals = std::max(0, digits - 1 - static_cast<int>(std::floor(std::log10(value))));
  return Fixed(value, decimals, decimalSeparator);
}

bool StartsAsFormula(const std::string& field) {
  // Only the first character counts, so "-5" and "=A1" are both taken as formulas.
  return !field.empty() && std::string("=+-@\t\r").find(field.front()) != std::string::npos;
}

std::string CsvField(const std::string& field) {
  // Fields with no comma, quote, CR or LF are written unchanged. Otherwise each quote is doubled
  // inside the surrounding quotes, so a"b becomes "a""b".
  if (!NeedsQuotes(field)) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

} // namespace

std::vector<ResultRow> ResultRows(const std::vector<Measurement>& measurements,
                                  const PictureScale& scale, LengthUnit unit) {
  std::vector<ResultRow> rows;
  rows.reserve(measurements.size());
  for (size_t i = 0; i < measurements.size(); ++i)
    rows.push_back(RowOf(static_cast<int>(i) + 1, measurements[i], scale, unit));
  return rows;
}

const char* ColumnName(ResultColumn column) {
  switch (column) {
    case ResultColumn::Number: return "number";
    case ResultColumn::Kind: return "kind";
    case ResultColumn::Length: return "length";
    case ResultColumn::Width: return "width";
    case ResultColumn::Height: return "height";
    case ResultColumn::Diameter: return "diameter";
    case ResultColumn::Area: return "area";
    case ResultColumn::Angle: return "angle_deg";
    case ResultColumn::Count: return "count";
    case ResultColumn::Text: return "text";
    case ResultColumn::LengthUnit: return "length_unit";
    case ResultColumn::AreaUnit: return "area_unit";
    case ResultColumn::Scale: return "scale";
    case ResultColumn::MicrometresPerPixel: return "um_per_pixel";
    case ResultColumn::Perimeter: return "perimeter";
  }
  return "";
}

const char* KindName(MeasurementKind kind) {
  switch (kind) {
    case MeasurementKind::Line: return "line";
    case MeasurementKind::Polyline: return "polyline";
    case MeasurementKind::Angle: return "angle";
    case MeasurementKind::Circle: return "circle";
    case MeasurementKind::Rectangle: return "rectangle";
    case MeasurementKind::Count: return "count";
    case MeasurementKind::Text: return "text";
  }
  return "";
}

const char* ScaleName(ScaleSource source) {
  switch (source) {
    case ScaleSource::Calibrated: return "calibrated";
    case ScaleSource::Nominal: return "nominal";
    case ScaleSource::File: return "file";
    case ScaleSource::Set: return "set";
    case ScaleSource::None: return "pixels";
  }
  return "";
}

// The unit strings set by UnitsOf decide the decimals; every unit but "mm" gets 2, so px and µm
// share them.
int LengthDecimals(const std::string& lengthUnit) { return lengthUnit == "mm" ? 4 : 2; }
int AreaDecimals(const std::string& areaUnit) { return areaUnit == "mm\u00B2" ? 6 : 1; }

std::string CellText(const ResultRow& row, ResultColumn column, char decimalSeparator) {
  const int length = LengthDecimals(row.lengthUnit);
  switch (column) {
    case ResultColumn::Number: return std::to_string(row.number);
    case ResultColumn::Kind: return KindName(row.kind);
    case ResultColumn::Length: return Fixed(row.length, length, decimalSeparator);
    case ResultColumn::Width: return Fixed(row.width, length, decimalSeparator);
    case ResultColumn::Height: return Fixed(row.height, length, decimalSeparator);
    case ResultColumn::Diameter: return Fixed(row.diameter, length, decimalSeparator);
    case ResultColumn::Area: return Fixed(row.area, AreaDecimals(row.areaUnit), decimalSeparator);
    case ResultColumn::Angle: return Fixed(row.angleDegrees, kAngleDecimals, decimalSeparator);
    case ResultColumn::Count: return row.count ? std::to_string(*row.count) : std::string();
    case ResultColumn::Text: return row.text;
    case ResultColumn::LengthUnit: return row.lengthUnit;
    case ResultColumn::AreaUnit: return row.areaUnit;
    case ResultColumn::Scale: return ScaleName(row.scale);
    case ResultColumn::MicrometresPerPixel:
      return Significant(row.micrometresPerPixel, kScaleDigits, decimalSeparator);
    case ResultColumn::Perimeter: return Fixed(row.perimeter, length, decimalSeparator);
  }
  return {};
}

std::string ResultsCsv(const std::vector<ResultRow>& rows) {
  std::string csv = kByteOrderMark;
  // Columns are produced by casting 0 up to kResultColumns - 1, so the enumerators must stay
  // consecutive from 0 and in header order.
  for (int c = 0; c < kResultColumns; ++c)
    csv += std::string(c ? "," : "") + ColumnName(static_cast<ResultColumn>(c));
  csv += "\r\n";
  for (const ResultRow& row : rows) {
    for (int c = 0; c < kResultColumns; ++c) {
      const auto column = static_cast<ResultColumn>(c);
      // CSV always uses '.', so a decimal comma can never be confused with the field separator.
      std::string cell = CellText(row, column, '.');
      // Only the Text column holds the user's words, so only it is guarded. The apostrophe goes in
      // before quoting, so a quoted field begins with "'.
      if (column == ResultColumn::Text && StartsAsFormula(cell)) cell.insert(0, "'");
      csv += (c ? "," : "") + CsvField(cell);
    }
    csv += "\r\n";
  }
  return csv;
}

} // namespace vexa

/*
 * Builds a measurement's label from its result row: ValueText turns the row's value cells into
 * words with their unit, and MeasurementLabel puts the measurement's number in front of them.
 */
#include "measure/MeasurementLabels.h"

namespace vexa {
namespace {

std::string WithUnit(const std::string& value, const std::string& unit) {
  return value + " " + unit;
}

std::string ValueText(const ResultRow& row, char separator) {
  auto cell = [&](ResultColumn column) { return CellText(row, column, separator); };
  switch (row.kind) {
    case MeasurementKind::Line:
    case MeasurementKind::Polyline:
      // Each kind checks that its value is present and gives an empty text otherwise; a rectangle
      // checks only its width.
      return row.length ? WithUnit(cell(ResultColumn::Length), row.lengthUnit) : "";
    case MeasurementKind::Angle:
      return row.angleDegrees ? cell(ResultColumn::Angle) + "\u00B0" : "";
    case MeasurementKind::Circle:
      return row.diameter ? "\u2300 " + WithUnit(cell(ResultColumn::Diameter), row.lengthUnit) : "";
    case MeasurementKind::Rectangle:
      return row.width ? cell(ResultColumn::Width) + " \u00D7 " +
                             WithUnit(cell(ResultColumn::Height), row.lengthUnit)
                       : "";
    case MeasurementKind::Count: return cell(ResultColumn::Count);
    case MeasurementKind::Text: return row.text;
  }
  return {};
}

} // namespace

std::string MeasurementLabel(const ResultRow& row, char decimalSeparator) {
  const std::string value = ValueText(row, decimalSeparator);
  // A Text label is its words alone, so an empty one gives an empty label. Other kinds without a
  // value fall back to the number, e.g. "3" rather than "3: ".
  if (row.kind == MeasurementKind::Text) return value;
  const std::string number = std::to_string(row.number);
  return value.empty() ? number : number + ": " + value;
}

} // namespace vexa

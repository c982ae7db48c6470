/*
 * Picks, labels and draws the scale bar of an exported picture. ChooseScaleBar picks the 1-2-5
 * length nearest to a fifth of the width. ScaleBarLabel formats it through SeriesNumber.
 * DrawScaleBar paints bar and label on a translucent plate whose sizes all follow the picture's
 * height.
 */
#include "measure/ScaleBar.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vexa {
namespace {

constexpr double kShareOfWidth = 0.2;
constexpr double kSeries[] = {1.0, 2.0, 5.0, 10.0};
constexpr double kMicrometresPerMillimetre = 1000.0;

// value in fixed notation with the decimals a 1-2-5 value of its decade needs.
std::string SeriesNumber(double value, char decimalSeparator) {
  // The decimals are minus the decade's exponent, never fewer than zero: 0.5 gives 1, 0.02 gives
  // 2, 500 gives 0. The small addition keeps a log10 that lands just below a whole number, as for
  // 0.1, from adding a digit.
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(value) + 1e-9)));
  std::array<char, 64> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                     std::chars_format::fixed, decimals);
  std::string text(digits.data(), written.ptr);
  // to_chars always writes '.', so it is swapped for the separator the caller asked for.
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

} // namespace

std::optional<ScaleBar> ChooseScaleBar(double micrometresPerPixel, int pictureWidth) {
  // The guard comes first because log10 of a target of zero or less is not finite.
  if (!std::isfinite(micrometresPerPixel) || micrometresPerPixel <= 0.0 || pictureWidth < 1)
    return std::nullopt;
  // The target length in micrometres. For example, 320 px at 2.5 µm/px gives 0.2 × 320 × 2.5 =
  // 160.
  const double target = kShareOfWidth * pictureWidth * micrometresPerPixel;
  const double decade = std::pow(10.0, std::floor(std::log10(target)));
  double best = decade;
  for (double step : kSeries) {
    const double candidate = step * decade;
    // Nearness is by ratio, so 200 (×1.25) beats 100 (×0.625) for 160. Because the series includes
    // 10, a target of 900 picks 1000 from the next decade.
    if (std::abs(std::log(candidate / target)) < std::abs(std::log(best / target)))
      best = candidate;
  }
  // For the example, 200 µm is 200 / 2.5 = 80 pixels.
  return ScaleBar{best, best / micrometresPerPixel};
}

std::string ScaleBarLabel(double micrometres, LengthUnit unit, char decimalSeparator) {
  // Any unit other than millimetres is labelled in micrometres; 500 µm in millimetres reads "0.5
  // mm".
  if (unit == LengthUnit::Millimetre)
    return SeriesNumber(micrometres / kMicrometresPerMillimetre, decimalSeparator) + " mm";
  return SeriesNumber(micrometres, decimalSeparator) + " \u00B5m";
}

void DrawScaleBar(QImage& image, const ScaleBar& bar, const std::string& label) {
  // A picture 240 pixels high gives a unit of 4: a margin of 8, a bar 4 thick and text 12 pixels
  // high.
  const double unit = std::max(1.0, image.height() / 60.0); // grows with the picture
  const double margin = 2.0 * unit;
  const double thickness = std::max(2.0, unit);
  QFont font;
  font.setPixelSize(std::max(9, static_cast<int>(std::lround(3.0 * unit))));
  font.setBold(true);
  const QString text = QString::fromStdString(label);
  const QFontMetricsF metrics(font);
  const double textHeight = metrics.height();
  // The plate fits whichever is wider, the bar or the label, plus a unit on each side.
  const double plateWidth = std::max(bar.pixels, metrics.horizontalAdvance(text)) + 2 * unit;
  const double plateHeight = textHeight + thickness + 3 * unit;
  const QRectF plate(margin, image.height() - margin - plateHeight, plateWidth, plateHeight);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(plate, QColor(0, 0, 0, 160));
  // The bar sits one unit above the plate's bottom, and the text one unit below its top.
  const QRectF barRect(plate.left() + unit, plate.bottom() - unit - thickness, bar.pixels,
                       thickness);
  painter.fillRect(barRect, Qt::white);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(plate.left() + unit, plate.top() + unit, plateWidth, textHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace vexa

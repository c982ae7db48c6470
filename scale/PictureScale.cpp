/*
 * Gives micrometres per pixel of a chosen pixel grid for a zoom code. The scale per panel pixel
 * comes from the zoom code's calibration when there is one, else from the ruler length. It is then
 * multiplied by how many panel pixels one grid pixel covers across.
 */
#include "scale/PictureScale.h"

#include <cmath>

#include "protocol/ZoomCorrection.h"
#include "scale/ZoomScale.h"

namespace vexa {
namespace {

constexpr double kMicrometresPerMillimetre = 1000.0;

PictureScale ScaleFromPanel(ScaleSource source, double micrometresPerPanelPixel,
                            const PixelGrid& grid) {
  // A live frame 640 pixels wide covers 0.5 panel pixels per pixel, so each of its pixels measures
  // half the panel pixel's micrometres.
  return {source, micrometresPerPanelPixel * grid.panelPixelsPerPixel};
}

} // namespace

PixelGrid PixelGrid::StoredPicture(uint8_t zoomCode) { return {ZoomEnlargement(zoomCode)}; }

PixelGrid PixelGrid::LiveFrame(int frameWidth) {
  // Keeps the division below from using a zero or negative width.
  if (frameWidth < 1) return Panel();
  return {static_cast<double>(kPanelWidth) / frameWidth};
}

std::optional<double> NominalMicrometresPerPanelPixel(uint8_t zoomCode) {
  const std::optional<float> millimetres = RulerLength(zoomCode);
  if (!millimetres) return std::nullopt;
  // Rounding to hundredths matches the ruler label: 3.2f becomes 320 hundredths, so 3.20 mm gives
  // 3200 / 185 ≈ 17.30 µm per panel pixel.
  const double hundredths = std::round(static_cast<double>(*millimetres) * 100.0);
  return hundredths / 100.0 * kMicrometresPerMillimetre / kRulerPixels;
}

PictureScale ScaleOf(uint8_t zoomCode, const PixelGrid& grid, const Calibrations& calibrations) {
  if (const std::optional<double> calibrated = calibrations.MicrometresPerPanelPixel(zoomCode))
    return ScaleFromPanel(ScaleSource::Calibrated, *calibrated, grid);
  return NominalScaleOf(zoomCode, grid);
}

PictureScale NominalScaleOf(uint8_t zoomCode, const PixelGrid& grid) {
  if (const std::optional<double> nominal = NominalMicrometresPerPanelPixel(zoomCode))
    return ScaleFromPanel(ScaleSource::Nominal, *nominal, grid);
  // A code with no ruler length gives source None and 0 micrometres per pixel.
  return {};
}

} // namespace vexa

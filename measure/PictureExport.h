#pragma once
// A picture exported from the measuring window as PNG, JPEG or TIFF: clean, or with its
// measurements and a scale bar drawn on, and in every format carrying its scale when it has one:
// PNG as its physical pixel size (pHYs, pixels per metre), JPEG as its JFIF density in pixels per
// centimetre (JpegDensity.h), TIFF as its resolution in pixels per centimetre with ImageJ's
// micrometre unit (TiffWriter.h).
#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "measure/Measurement.h"
#include "scale/PictureScale.h"

namespace vexa {

enum class PictureFormat { Png, Jpeg, Tiff };

// By the file name's ending, in any case: .png; .jpg, .jpeg; .tif, .tiff. None for others.
std::optional<PictureFormat> PictureFormatOfPath(const std::string& path);

struct ExportChoice {
  bool drawMeasurements = false;
  bool drawScaleBar = false; // only where the scale is known
  LengthUnit unit = LengthUnit::Micrometre;
  char decimalSeparator = '.';
};

// The picture as it is exported: a copy of picture with what choice asks for drawn on.
QImage ComposeExport(const QImage& picture, const std::vector<Measurement>& measurements,
                     const PictureScale& scale, const ExportChoice& choice);

constexpr int kExportJpegQuality = 90;

// The file's bytes in format with the scale; none, with the reason in *error, when the picture
// does not encode.
std::optional<std::string> EncodePicture(const QImage& image, PictureFormat format,
                                         const PictureScale& scale,
                                         int jpegQuality = kExportJpegQuality,
                                         std::string* error = nullptr);

// Encodes and writes the picture to path, replacing it atomically. false with the reason in
// *error; the file is then as it was.
bool ExportPicture(const QImage& image, const std::string& path, PictureFormat format,
                   const PictureScale& scale, int jpegQuality = kExportJpegQuality,
                   std::string* error = nullptr);

} // namespace vexa

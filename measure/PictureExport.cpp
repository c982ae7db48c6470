/*
 * Composes an exported picture and encodes it as PNG, JPEG or TIFF with its scale carried in the
 * file's own density fields. ComposeExport draws the measurements and scale bar on an RGB32 copy,
 * as the choice asks. EncodePicture picks an encoder by format, and ExportPicture writes its bytes
 * through ReplaceFileBytes. Errors pass back through an optional error string that every step may
 * leave null.
 */
#include "measure/PictureExport.h"

#include <QBuffer>
#include <algorithm>
#include <cctype>

#include "measure/MeasurementDrawing.h"
#include "os/FileBytes.h"
#include "pictures/JpegCodec.h"
#include "scale/JpegDensity.h"
#include "measure/PictureFileScale.h"
#include "measure/ScaleBar.h"
#include "measure/TiffWriter.h"

namespace vexa {
namespace {

// Compares the string's end with the ending. A text shorter than the ending never matches, which
// also keeps the offset from going below zero.
bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Lowercases byte by byte, through unsigned char so that bytes above 127 are not passed to tolower
// as negative values.
std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Sets the reason only when the caller asked for one, then gives none, so a failing encoder can
// return in one line.
std::optional<std::string> Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

// Qt writes its screen density as the pHYs of every PNG: the chunk is replaced by the scale,
// or left out without one.
std::optional<std::string> EncodePng(const QImage& image, const PictureScale& scale,
                                     std::string* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes into memory; the bytes reach the file only after PngWithScale has rewritten the pHYs
  // chunk.
  if (!image.save(&buffer, "PNG")) return Fail(error, "The picture does not encode as PNG");
  return PngWithScale(bytes.toStdString(), scale.Known() ? std::optional(scale.micrometresPerPixel)
                                                         : std::nullopt);
}

std::optional<std::string> EncodeJpeg(const QImage& image, const PictureScale& scale, int quality,
                                      std::string* error) {
  std::vector<uint8_t> jpeg;
  // The image is converted to RGB32 before it reaches the JPEG encoder, whatever format it arrived
  // in.
  if (!EncodeJpegBytes(image.convertToFormat(QImage::Format_RGB32), jpeg, quality, error))
    return std::nullopt;
  return JpegWithScale(std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()),
                       scale.micrometresPerPixel);
}

} // namespace

// The path is lowercased first, so "scan.TIF" and "photo.JPEG" match; a name with no such ending,
// or none at all, gives none.
std::optional<PictureFormat> PictureFormatOfPath(const std::string& path) {
  const std::string name = Lowercase(path);
  if (EndsWith(name, ".png")) return PictureFormat::Png;
  if (EndsWith(name, ".jpg") || EndsWith(name, ".jpeg")) return PictureFormat::Jpeg;
  if (EndsWith(name, ".tif") || EndsWith(name, ".tiff")) return PictureFormat::Tiff;
  return std::nullopt;
}

QImage ComposeExport(const QImage& picture, const std::vector<Measurement>& measurements,
                     const PictureScale& scale, const ExportChoice& choice) {
  // The conversion yields a new image, so drawing never touches the caller's picture.
  QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (choice.drawMeasurements)
    DrawMeasurements(image, measurements, scale, choice.unit, choice.decimalSeparator);
  // A bar needs a known scale, and ChooseScaleBar may still decline, for example for a picture of
  // width 0; either way the image is returned without one.
  if (choice.drawScaleBar && scale.Known())
    if (const std::optional<ScaleBar> bar =
            ChooseScaleBar(scale.micrometresPerPixel, image.width()))
      DrawScaleBar(image, *bar,
                   ScaleBarLabel(bar->micrometres, choice.unit, choice.decimalSeparator));
  return image;
}

// A null image fails before any encoder runs.
std::optional<std::string> EncodePicture(const QImage& image, PictureFormat format,
                                         const PictureScale& scale, int jpegQuality,
                                         std::string* error) {
  if (image.isNull()) return Fail(error, "There is no picture to encode");
  switch (format) {
    case PictureFormat::Png: return EncodePng(image, scale, error);
    case PictureFormat::Jpeg: return EncodeJpeg(image, scale, jpegQuality, error);
    // A TIFF carries the scale only when it is known; otherwise none is passed.
    case PictureFormat::Tiff:
      return TiffBytes(image,
                       scale.Known() ? std::optional(scale.micrometresPerPixel) : std::nullopt);
  }
  // Reached only for a format value outside the enum's three.
  return Fail(error, "Unknown picture format");
}

bool ExportPicture(const QImage& image, const std::string& path, PictureFormat format,
                   const PictureScale& scale, int jpegQuality, std::string* error) {
  const std::optional<std::string> bytes = EncodePicture(image, format, scale, jpegQuality, error);
  if (!bytes) return false;
  std::string why;
  // If encoding failed, its reason is already in *error. Only a write failure is reworded here, to
  // add the path.
  if (ReplaceFileBytes(path, *bytes, &why)) return true;
  if (error) *error = "Cannot write the file " + path + ": " + why;
  return false;
}

} // namespace vexa

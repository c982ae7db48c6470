/*
 * Implements TBitmap over a QImage whose format follows format_: RGB888 for Bits24, RGB32 for
 * Bits32. Loading keeps 32-bit files as RGB32 and converts all others to RGB888. Assign sorts by
 * the source's format, and SetSize keeps the top-left pixels on a black picture of the new size.
 * Copies take the image and the canvas's brush, pen and font. Each bitmap keeps its own canvas
 * bound to itself.
 */
#include "platform/Bitmap.h"

#include <QFile>
#include <QPainter>

#include "platform/BmpFile.h"

namespace vexa {
namespace {

QImage::Format QtFormat(PixelFormat format) {
  return format == PixelFormat::Bits24 ? QImage::Format_RGB888 : QImage::Format_RGB32;
}

QImage BlackImage(int width, int height, PixelFormat format) {
  if (width <= 0 || height <= 0) return QImage();
  QImage image(width, height, QtFormat(format));
  image.fill(Qt::black);
  return image;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, PixelFormat format)
    : image_(BlackImage(width, height, format)), format_(format) {}

// The canvas holds a reference to its owner and cannot be copied, so only its settings are taken.
// The pen position and cached text boxes start fresh.
TBitmap::TBitmap(const TBitmap& other) : image_(other.image_), format_(other.format_) {
  canvas_.brushColor = other.canvas_.brushColor;
  canvas_.penColor = other.canvas_.penColor;
  canvas_.font = other.canvas_.font;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  image_ = other.image_;
  format_ = other.format_;
  canvas_.brushColor = other.canvas_.brushColor;
  canvas_.penColor = other.canvas_.penColor;
  canvas_.font = other.canvas_.font;
  return *this;
}

void TBitmap::SetSize(int width, int height) {
  // Same size is a no-op, so the pixels stay as they are.
  if (width == Width() && height == Height()) return;
  QImage resized = BlackImage(width, height, format_);
  // A size without pixels gives a null image, and nothing is copied into it.
  if (!resized.isNull() && !image_.isNull()) {
    QPainter painter(&resized);
    // Source mode copies the old pixels exactly, with no blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image_);
  }
  image_ = resized;
}

void TBitmap::Assign(const QImage& image) {
  if (image.format() == QImage::Format_RGB888) {
    image_ = image;
    format_ = PixelFormat::Bits24;
    return;
  }
  // Any format other than RGB888 and RGB32 is converted to RGB32.
  image_ =
      image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  format_ = PixelFormat::Bits32;
}

bool TBitmap::LoadFromFile(const std::string& path, std::string* error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, "Cannot open file " + path);
    return false;
  }
  const QByteArray bytes = file.readAll();
  // The header's bit depth is read first, and 0 is rejected like a failed decode. The depth also
  // picks the format kept: 32 gives RGB32, and any other, such as 8, gives RGB888.
  const int bits = BmpBitsPerPixel(bytes);
  QImage loaded;
  if (bits == 0 || !loaded.loadFromData(bytes, "BMP") || loaded.isNull()) {
    SetError(error, "Bitmap image is not valid: " + path);
    return false;
  }
  if (bits == 32) {
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
    format_ = PixelFormat::Bits32;
  } else {
    image_ = loaded.convertToFormat(QImage::Format_RGB888);
    format_ = PixelFormat::Bits24;
  }
  return true;
}

bool TBitmap::SaveToFile(const std::string& path, std::string* error) const {
  // Always written as 24 bits per pixel, whatever format_ is.
  return WriteBmp24(image_, path, error);
}

} // namespace vexa

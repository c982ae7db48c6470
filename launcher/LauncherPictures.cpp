/*
 * Supplies the launcher's pictures: a 320 x 240 image painted in code, images read from files with
 * a readable reason on failure, and one image painted over another's top-left corner.
 */
#include "launcher/LauncherPictures.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace vexa::setup {

QImage BuiltInPicture() {
  QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kPictureHeight);
  sky.setColorAt(0, QColor(0x1c, 0x3f, 0x6e));
  sky.setColorAt(1, QColor(0x07, 0x12, 0x24));
  painter.fillRect(picture.rect(), sky);
  // A lens seen from above: a bright field inside a dark ring.
  const QPointF centre(kPictureWidth / 2.0, kPictureHeight / 2.0);
  QRadialGradient field(centre, 90);
  field.setColorAt(0, QColor(0xe8, 0xf4, 0xff));
  field.setColorAt(0.8, QColor(0x6f, 0xa8, 0xdc));
  field.setColorAt(1, QColor(0x22, 0x44, 0x66));
  // The 10-px dark pen straddles radius 90, covering 85 to 95, and the thin ring at 100 stays
  // inside the 240-row height around the centre (160, 120).
  painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 10));
  painter.setBrush(field);
  painter.drawEllipse(centre, 90, 90);
  painter.setPen(QPen(QColor(0x9a, 0xb8, 0xd4), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 100, 100);
  return picture;
}

QImage LoadPicture(const std::string& path, std::string* error) {
  const QString name = QString::fromStdString(path);
  // Missing paths and directories fail here with their own message, before any reader is made.
  if (!QFileInfo(name).isFile()) {
    if (error) *error = "Cannot open file \"" + path + "\": it is not a file.";
    return {};
  }
  QImageReader reader(name);
  // The format comes from the file's bytes, so a file whose name ending does not match its content
  // still loads.
  reader.setDecideFormatFromContent(true);
  QImage picture = reader.read();
  if (picture.isNull() && error)
    *error = "Cannot load \"" + path + "\": " + reader.errorString().toStdString() + ".";
  return picture;
}

QImage DrawAtTopLeft(const QImage& base, const QImage& overlay) {
  // Converting to RGB32 gives a paintable image and leaves base unchanged. Any part of overlay
  // outside the result's bounds is clipped.
  QImage result = base.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&result);
  painter.drawImage(0, 0, overlay);
  return result;
}

} // namespace vexa::setup

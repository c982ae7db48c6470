/*
 * Builds a Windows icon file in memory. Each picture is first encoded to PNG. Then come a 6-byte
 * header, one 16-byte directory entry per picture, and finally the PNG bodies back to back in the
 * same order. Each entry's offset counts from the start of the file, so the first body sits right
 * after the directory.
 */
#include "assets/generator/IcoFile.h"

#include <QBuffer>
#include <QtEndian>

namespace vexa::assets {
namespace {

constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;

// ICO fields are little-endian, and converting first keeps the written bytes the same on any host.
void Append16(QByteArray& bytes, quint16 value) {
  const quint16 little = qToLittleEndian(value);
  bytes.append(reinterpret_cast<const char*>(&little), 2);
}

void Append32(QByteArray& bytes, quint32 value) {
  const quint32 little = qToLittleEndian(value);
  bytes.append(reinterpret_cast<const char*>(&little), 4);
}

// Encodes into a byte array through a QBuffer instead of a file.
QByteArray Png(const QImage& picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png;
}

} // namespace

QByteArray IcoFile(const std::vector<QImage>& pictures) {
  std::vector<QByteArray> pngs;
  for (const QImage& picture : pictures) pngs.push_back(Png(picture));
  QByteArray file;
  Append16(file, 0); // reserved
  Append16(file, 1); // an icon
  Append16(file, static_cast<quint16>(pngs.size()));
  // With three pictures the first body starts at 6 + 16 × 3 = 54, and each later offset adds the
  // size of the PNG before it.
  quint32 offset = kHeaderSize + kEntrySize * static_cast<quint32>(pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    const int side = pictures[i].width();
    // A byte holds only 0..255, so a side of 256 is stored as 0. The height below repeats the
    // width.
    file.append(static_cast<char>(side >= 256 ? 0 : side)); // width, 0 meaning 256
    file.append(static_cast<char>(side >= 256 ? 0 : side)); // height
    file.append('\0');                                      // no palette
    file.append('\0');                                      // reserved
    Append16(file, 1);                                      // colour planes
    Append16(file, 32);                                     // bits per pixel
    Append32(file, static_cast<quint32>(pngs[i].size()));
    Append32(file, offset);
    offset += static_cast<quint32>(pngs[i].size());
  }
  for (const QByteArray& png : pngs) file.append(png);
  return file;
}

} // namespace vexa::assets

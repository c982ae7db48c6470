#pragma once
// Windows bitmap files: the bit depth of a file's header and a 24-bit writer.
#include <QImage>
#include <string>

namespace vexa {

// Bits per pixel named in the header of a Windows bitmap held in bytes; 0 when it is not one.
int BmpBitsPerPixel(const QByteArray& bytes);

// Writes image as an uncompressed bottom-up 24-bit Windows bitmap. The file appears complete
// or not at all: it is written under a temporary name first and then renamed.
bool WriteBmp24(const QImage& image, const std::string& path, std::string* error);

} // namespace vexa

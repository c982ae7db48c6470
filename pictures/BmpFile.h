#pragma once
// Windows bitmap files: a reader of every common BMP, the bit depth of a file's header and a
// 24-bit writer.
#include <QImage>
#include <string>

namespace vexa {

// Bits per pixel named in the header of a Windows bitmap held in bytes; 0 when it is not one.
int BmpBitsPerPixel(const QByteArray& bytes);

// Reads the Windows bitmap file at path into picture: RGB32 for a file of 32 bits per pixel,
// RGB888 for every other. false with a readable reason in *error, picture unchanged, when the
// file does not open or is no bitmap.
bool ReadBmp(const std::string& path, QImage& picture, std::string* error = nullptr);

// Writes image as an uncompressed bottom-up 24-bit Windows bitmap. The file appears complete
// or not at all: it is written under a temporary name first and then renamed. false with a
// readable reason in *error, also for a null image.
bool WriteBmp24(const QImage& image, const std::string& path, std::string* error = nullptr);

} // namespace vexa

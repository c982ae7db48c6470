#pragma once
// Windows bitmap files, 24 bits per pixel, bottom-up rows padded to four bytes.
#include <QImage>
#include <string>

namespace vexa::assets {

std::string EncodeBmp24(const QImage& image);
bool WriteBmp24(const std::string& path, const QImage& image);

} // namespace vexa::assets

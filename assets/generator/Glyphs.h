#pragma once
// The pictures of the main window's picture buttons.
#include <QImage>
#include <string>
#include <vector>

namespace vexa::assets {

struct NamedPicture {
  std::string fileName;
  QImage image;
};

std::vector<NamedPicture> DrawGlyphs();

} // namespace vexa::assets

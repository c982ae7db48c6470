#pragma once
// Button glyphs from Windows bitmap files; the colour of the bottom-left pixel is transparent.
#include <QIcon>
#include <string>

namespace vexa {

// Nothing (a null icon) when the file is missing or unreadable.
QIcon LoadGlyph(const std::string& path);

} // namespace vexa

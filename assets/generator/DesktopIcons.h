#pragma once
// The desktop icon of vexa (hicolor theme): PNG pictures at the usual sizes and one SVG, drawn
// from the window logo's motif, the microscope; and the icons of the Windows programs.
#include <QByteArray>

#include "assets/generator/Glyphs.h"

namespace vexa::assets {

// The sizes of the PNG icons, in pixels.
const std::vector<int>& DesktopIconSizes();
// One PNG picture per size, named "<n>x<n>/vexa.png", with a transparent background.
std::vector<NamedPicture> DrawDesktopIcons();
struct NamedIcoFile {
  std::string fileName;
  QByteArray bytes;
};
// The Windows icons of vexa.exe and VexaSetup.exe, "windows/<program>.ico", at 16 to 256 pixels.
std::vector<NamedIcoFile> DrawIcoFiles();
// The scalable icon "scalable/vexa.svg", as the bytes of an SVG file.
QByteArray DrawDesktopIconSvg();

} // namespace vexa::assets

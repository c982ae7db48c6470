// vexa-assets <assets folder>: remakes every bitmap of the folder and its INI files from the
// UTF-8 sources in <assets folder>/text, and the desktop and Windows icons in
// <assets folder>/icons.
#include "assets/generator/BmpWriter.h"
#include "assets/generator/CodePageFiles.h"
#include "assets/generator/DesktopIcons.h"
#include "assets/generator/Glyphs.h"
#include "assets/generator/Pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <iostream>

namespace {

// Writes each picture as a 24-bit BMP into folder under its own name. It stops at the first
// failure, so later pictures are not written. Each written name goes to stdout.
bool WritePictures(const std::vector<vexa::assets::NamedPicture>& pictures,
                   const std::string& folder) {
  for (const auto& picture : pictures) {
    if (!vexa::assets::WriteBmp24(folder + "/" + picture.fileName, picture.image)) {
      std::cerr << "cannot write " << picture.fileName << "\n";
      return false;
    }
    std::cout << picture.fileName << "\n";
  }
  return true;
}

// Each delivered text file is converted from its UTF-8 source in folder/text and written into
// folder itself. The message printed on failure comes from WriteCodePageFile.
bool WriteTextFiles(const std::string& folder) {
  for (const auto& file : vexa::assets::DeliveredTextFiles()) {
    std::string error;
    if (!vexa::assets::WriteCodePageFile(file, folder + "/text", folder, &error)) {
      std::cerr << error << "\n";
      return false;
    }
    std::cout << file.name << "\n";
  }
  return true;
}

// icons/<n>x<n>/vexa.png and icons/scalable/vexa.svg, laid out as in the hicolor theme.
bool WriteDesktopIcons(const std::string& folder) {
  const QString icons = QString::fromStdString(folder) + "/icons/";
  for (const auto& icon : vexa::assets::DrawDesktopIcons()) {
    const QString path = icons + QString::fromStdString(icon.fileName);
    // section('/', 0, -2) drops the last path part, so for 48x48/vexa.png the folder icons/48x48
    // is made first.
    if (!QDir().mkpath(path.section('/', 0, -2)) || !icon.image.save(path, "PNG")) {
      std::cerr << "cannot write icons/" << icon.fileName << "\n";
      return false;
    }
    std::cout << "icons/" << icon.fileName << "\n";
  }
  QFile svg(icons + "scalable/vexa.svg");
  if (!QDir().mkpath(icons + "scalable") || !svg.open(QIODevice::WriteOnly) ||
      svg.write(vexa::assets::DrawDesktopIconSvg()) < 0) {
    std::cerr << "cannot write icons/scalable/vexa.svg\n";
    return false;
  }
  std::cout << "icons/scalable/vexa.svg\n";
  for (const auto& ico : vexa::assets::DrawIcoFiles()) {
    QFile file(icons + QString::fromStdString(ico.fileName));
    // A failed folder creation, a failed open or a short write all count as failure.
    if (!QDir().mkpath(file.fileName().section('/', 0, -2)) || !file.open(QIODevice::WriteOnly) ||
        file.write(ico.bytes) != ico.bytes.size()) {
      std::cerr << "cannot write icons/" << ico.fileName << "\n";
      return false;
    }
    std::cout << "icons/" << ico.fileName << "\n";
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vexa-assets <assets folder>\n";
    return 2;
  }
  // Drawing text needs a QGuiApplication. The offscreen platform lets it start without a display,
  // and a platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const std::string folder = argv[1];
  // && runs the steps in this order and stops at the first failure: text files, glyphs, pictures,
  // then icons.
  const bool written =
      WriteTextFiles(folder) && WritePictures(vexa::assets::DrawGlyphs(), folder) &&
      WritePictures(vexa::assets::DrawPictures(), folder) && WriteDesktopIcons(folder);
  // Exits with 0 when every file was written, 1 on a write failure and 2 on wrong usage.
  return written ? 0 : 1;
}

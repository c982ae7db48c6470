// vexa-assets <assets folder>: remakes every bitmap of the folder and its INI files from the
// UTF-8 sources in <assets folder>/text.
#include "assets/generator/BmpWriter.h"
#include "assets/generator/CodePageFiles.h"
#include "assets/generator/Glyphs.h"
#include "assets/generator/Pictures.h"

#include <QGuiApplication>
#include <iostream>

namespace {

bool WritePictures(const std::vector<vexa::assets::NamedPicture>& pictures, const std::string& folder) {
  for (const auto& picture : pictures) {
    if (!vexa::assets::WriteBmp24(folder + "/" + picture.fileName, picture.image)) {
      std::cerr << "cannot write " << picture.fileName << "\n";
      return false;
    }
    std::cout << picture.fileName << "\n";
  }
  return true;
}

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

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vexa-assets <assets folder>\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const std::string folder = argv[1];
  const bool written = WriteTextFiles(folder) && WritePictures(vexa::assets::DrawGlyphs(), folder) &&
                       WritePictures(vexa::assets::DrawPictures(), folder);
  return written ? 0 : 1;
}

#include "tests/support/TestPictures.h"

#include <QGuiApplication>
#include <memory>

namespace vexa::test {
namespace {

int argc = 1;
char name[] = "vexa-tests";
char* argv[] = {name, nullptr};
std::unique_ptr<QGuiApplication> application;

} // namespace

TBitmap Quadrants(int width, int height, PixelFormat format) {
  TBitmap bitmap(width, height, format);
  const int midX = width / 2, midY = height / 2;
  const TRect parts[4] = {{0, 0, midX, midY},
                          {midX, 0, width, midY},
                          {0, midY, midX, height},
                          {midX, midY, width, height}};
  for (int i = 0; i < 4; ++i) {
    bitmap.Canvas().brushColor = kQuadrants[i];
    bitmap.Canvas().FillRect(parts[i]);
  }
  return bitmap;
}

void GuiTest::SetUpTestSuite() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QCoreApplication::instance()) application = std::make_unique<QGuiApplication>(argc, argv);
}

void GuiTest::TearDownTestSuite() { application.reset(); }

} // namespace vexa::test

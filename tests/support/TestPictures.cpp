/*
 * Builds test pictures with Qt painting, and builds a progressive grayscale JPEG with libjpeg's
 * compressor writing to memory. It also gives GUI test suites one QGuiApplication for their run,
 * on the offscreen platform unless another is set.
 */
#include "tests/support/TestPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "pictures/PictureDrawing.h"

namespace vexa::test {
namespace {

// argc and argv live at namespace scope because QGuiApplication keeps references to them for its
// whole life.
int argc = 1;
char name[] = "vexa-tests";
char* argv[] = {name, nullptr};
std::unique_ptr<QGuiApplication> application;

} // namespace

QImage Quadrants(int width, int height, QImage::Format format) {
  QImage picture = BlackPicture(width, height, format);
  // Odd sizes give the extra pixel to the right and bottom parts: width 5 makes the left parts 2
  // wide and the right parts 3.
  const int midX = width / 2, midY = height / 2;
  const QRect parts[4] = {QRect(0, 0, midX, midY), QRect(midX, 0, width - midX, midY),
                          QRect(0, midY, midX, height - midY),
                          QRect(midX, midY, width - midX, height - midY)};
  // The parts go top left, top right, bottom left, bottom right, each taking the kQuadrants color
  // at its index.
  for (int i = 0; i < 4; ++i) FillRect(picture, parts[i], kQuadrants[i]);
  return picture;
}

void FillRect(QImage& picture, const QRect& rect, QRgb color) {
  QPainter(&picture).fillRect(rect, QColor(color));
}

QImage Filled(int width, int height, QRgb color, QImage::Format format) {
  QImage picture = BlackPicture(width, height, format);
  picture.fill(QColor(color));
  return picture;
}

std::vector<uint8_t> ProgressiveJpegInScans(int width, int height, int refinements) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  // jpeg_set_defaults clears scan_info, so the custom scan script has to be set after it.
  jpeg_set_defaults(&cinfo);
  // The script is one DC scan, then for each AC coefficient from 1 to 63 a first scan at point
  // transform refinements and one refinement scan per dropped bit; refinements 2 gives 1 + 63 × 3
  // = 190 scans.
  std::vector<jpeg_scan_info> scans{{1, {0}, 0, 0, 0, 0}};
  for (int band = 1; band <= 63; ++band) {
    scans.push_back({1, {0}, band, band, 0, refinements});
    for (int bit = refinements; bit > 0; --bit) scans.push_back({1, {0}, band, band, bit, bit - 1});
  }
  cinfo.scan_info = scans.data();
  cinfo.num_scans = int(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    // A diagonal gradient from 0 at the top left: for 8×8 the bottom right pixel is (7+7)*255/16 =
    // 223.
    for (int x = 0; x < width; ++x) row[size_t(x)] = JSAMPLE((x + y) * 255 / (width + height));
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> jpeg(buffer, buffer + size);
  // jpeg_mem_dest allocated buffer, which the caller releases with free once its bytes are copied.
  std::free(buffer);
  return jpeg;
}

void GuiTest::SetUpTestSuite() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // When an application already exists, none is made here, and TearDownTestSuite's reset then has
  // nothing to destroy.
  if (!QCoreApplication::instance()) application = std::make_unique<QGuiApplication>(argc, argv);
}

void GuiTest::TearDownTestSuite() { application.reset(); }

} // namespace vexa::test

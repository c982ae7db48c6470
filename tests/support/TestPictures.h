#pragma once
// Pictures the tests draw, and the GUI application that text drawing needs.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace vexa::test {

// Colours as a picture's pixels hold them (QImage::pixel: opaque).
constexpr QRgb kBlack = qRgb(0, 0, 0), kWhite = qRgb(255, 255, 255), kRed = qRgb(255, 0, 0),
               kGreen = qRgb(0, 128, 0), kBlue = qRgb(0, 0, 255);

// Colours of the four quadrants: top left, top right, bottom left, bottom right.
constexpr QRgb kQuadrants[4] = {qRgb(0xE0, 0x10, 0x10), qRgb(0x10, 0xC0, 0x20),
                                qRgb(0x20, 0x30, 0xD0), qRgb(0xF0, 0xF0, 0xF0)};

QImage Quadrants(int width, int height, QImage::Format format = QImage::Format_RGB32);

// rect of picture painted in color.
void FillRect(QImage& picture, const QRect& rect, QRgb color);
// A picture of one colour.
QImage Filled(int width, int height, QRgb color, QImage::Format format = QImage::Format_RGB32);

// A grey progressive JPEG of a diagonal gradient, its 63 AC coefficients each in a scan of its
// own, sent first without its lowest `refinements` bits and then one scan a bit: 1 + 63 x
// (1 + refinements) scans in all.
std::vector<uint8_t> ProgressiveJpegInScans(int width, int height, int refinements);

// A suite whose tests draw text: Qt's font database needs a GUI application object, which the
// suite owns (offscreen) from its first test to its last.
class GuiTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

} // namespace vexa::test

#pragma once
// Pictures the tests draw, and the GUI application that text drawing needs.
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Bitmap.h"

namespace vexa::test {

// Colours of the four quadrants: top left, top right, bottom left, bottom right.
constexpr TColor kQuadrants[4] = {0xE01010, 0x10C020, 0x2030D0, 0xF0F0F0};

TBitmap Quadrants(int width, int height, PixelFormat format = PixelFormat::Bits32);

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

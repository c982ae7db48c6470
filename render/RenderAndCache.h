#pragma once
// Zoom-corrected rendering of a stored picture: the preview enlarged by the zoom correction of
// its zoom code, and the part the panel shows written as the picture's 320 x 240 cache bitmap.
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "render/Preview.h"

namespace vexa {

// Share of each side cut away by the zoom correction, by the low four bits of the zoom code.
constexpr float kCropFraction[16] = {0.0f,  0.32f, 0.33f, 0.34f, 0.35f, 0.36f, 0.37f, 0.39f,
                                     0.41f, 0.43f, 0.44f, 0.45f, 0.46f, 0.48f, 0.48f, 0.48f};

// The preview's geometry for a zoom code (only its low four bits count): enlarged by
// 1 / (1 - crop fraction), centred on the panel, stretching.
ImageGeometry ZoomGeometry(uint8_t zoomCode);

// What the panel shows of previewPicture enlarged by geometry, drawn over every pixel of panel
// (320 x 240).
void DrawZoomedPanelView(const TBitmap& previewPicture, const ImageGeometry& geometry,
                         TBitmap& panel);

// The picture-sized bitmaps RenderAndCache works in, kept from one picture to the next so that
// a download of many pictures asks the system for no new picture-sized memory per picture.
struct RenderScratch {
  TBitmap decoded;
  TBitmap panel{kPanelWidth, kPanelHeight};
};

struct RenderResult {
  bool ok = false;
  bool undecodable = false; // the data is no picture the decoder can read
  std::string error;        // the reason when not ok
};

// Decodes data, draws it unscaled into previewPicture, gives the view the zoom geometry of
// pictureId's zoom code and writes the panel's view of the enlarged picture to cachePath as a
// 24-bit bitmap. Undecodable data changes nothing; a cache file that cannot be written is
// reported after the preview has been updated.
RenderResult RenderAndCache(TMemoryStream& data, uint32_t pictureId, TBitmap& previewPicture,
                            PreviewView& view, const std::string& cachePath,
                            RenderScratch& scratch);
// The same with bitmaps of its own.
RenderResult RenderAndCache(TMemoryStream& data, uint32_t pictureId, TBitmap& previewPicture,
                            PreviewView& view, const std::string& cachePath);

} // namespace vexa

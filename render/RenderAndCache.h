#pragma once
// Zoom-corrected rendering of a stored picture: the preview enlarged by the zoom correction of
// its zoom code, and the part the panel shows written as the picture's 320 x 240 cache bitmap.
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "protocol/ZoomCorrection.h"
#include "render/Preview.h"

namespace vexa {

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

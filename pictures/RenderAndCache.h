#pragma once
// Zoom-corrected rendering of a stored picture: the preview enlarged by the zoom correction of
// its zoom code, and the part the panel shows written as the picture's 320 x 240 cache bitmap.
#include <QImage>
#include <cstdint>
#include <span>
#include <string>

#include "pictures/PictureDrawing.h"
#include "protocol/ZoomCorrection.h"
#include "pictures/Preview.h"

namespace vexa {

// The preview's geometry for a zoom code (only its low four bits count): enlarged by
// 1 / (1 - crop fraction), centred on the panel, stretching.
ImageGeometry ZoomGeometry(uint8_t zoomCode);

// What the panel shows of previewPicture enlarged by geometry, drawn over every pixel of panel
// (320 x 240).
void DrawZoomedPanelView(const QImage& previewPicture, const ImageGeometry& geometry,
                         QImage& panel);

// The picture-sized pictures RenderAndCache works in, kept from one picture to the next so that
// a download of many pictures asks the system for no new picture-sized memory per picture.
struct RenderScratch {
  QImage decoded;
  QImage panel = BlackPicture(kPanelWidth, kPanelHeight);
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
RenderResult RenderAndCache(std::span<const uint8_t> data, uint32_t pictureId,
                            QImage& previewPicture, PreviewView& view, const std::string& cachePath,
                            RenderScratch& scratch);
// The same with pictures of its own.
RenderResult RenderAndCache(std::span<const uint8_t> data, uint32_t pictureId,
                            QImage& previewPicture, PreviewView& view,
                            const std::string& cachePath);

} // namespace vexa

#include "pictures/RenderAndCache.h"

#include "pictures/BmpFile.h"
#include "pictures/BoxResample.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"

namespace vexa {
namespace {

uint8_t ZoomCodeOf(uint32_t pictureId) { return static_cast<uint8_t>(pictureId >> 24); }

// Decodes data and draws it unscaled at the top left of previewPicture.
bool DrawDecoded(std::span<const uint8_t> data, QImage& previewPicture, QImage& decoded,
                 std::string* error) {
  const JpegDecoding devicePicture{kMaxDevicePicturePixels};
  if (!DecodeJpegReusing(decoded, data.data(), data.size(), error, devicePicture)) return false;
  DrawPicture(previewPicture, {0, 0}, decoded);
  return true;
}

} // namespace

// The preview picture stretched (halftone) to the enlarged size, of which the panel shows the
// window at the geometry's offset. Only that window is resampled: the pixels are those of the
// whole enlarged picture, without making it.
void DrawZoomedPanelView(const QImage& previewPicture, const ImageGeometry& geometry,
                         QImage& panel) {
  BoxResample(panel, QRect(geometry.left, geometry.top, geometry.width, geometry.height),
              previewPicture, previewPicture.rect());
}

ImageGeometry ZoomGeometry(uint8_t zoomCode) {
  ImageGeometry geometry;
  geometry.width = ZoomCorrectedSpan(zoomCode, kPanelWidth);
  geometry.height = ZoomCorrectedSpan(zoomCode, kPanelHeight);
  geometry.left = (kPanelWidth - geometry.width) / 2;
  geometry.top = (kPanelHeight - geometry.height) / 2;
  geometry.stretch = true;
  return geometry;
}

RenderResult RenderAndCache(std::span<const uint8_t> data, uint32_t pictureId,
                            QImage& previewPicture, PreviewView& view, const std::string& cachePath,
                            RenderScratch& scratch) {
  RenderResult result;
  if (!DrawDecoded(data, previewPicture, scratch.decoded, &result.error)) {
    result.undecodable = true;
    return result;
  }
  const ImageGeometry geometry = ZoomGeometry(ZoomCodeOf(pictureId));
  view.SetPreviewGeometry(geometry);
  view.PreviewChanged();

  DrawZoomedPanelView(previewPicture, geometry, scratch.panel);
  result.ok = WriteBmp24(scratch.panel, cachePath, &result.error);
  return result;
}

RenderResult RenderAndCache(std::span<const uint8_t> data, uint32_t pictureId,
                            QImage& previewPicture, PreviewView& view,
                            const std::string& cachePath) {
  RenderScratch scratch;
  return RenderAndCache(data, pictureId, previewPicture, view, cachePath, scratch);
}

} // namespace vexa

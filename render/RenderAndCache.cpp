#include "render/RenderAndCache.h"

#include "render/JpegCodec.h"

namespace vexa {
namespace {

uint8_t ZoomCodeOf(uint32_t pictureId) { return static_cast<uint8_t>(pictureId >> 24); }

// Decodes data and draws it unscaled at the top left of previewPicture.
bool DrawDecoded(const TMemoryStream& data, TBitmap& previewPicture, TBitmap& decoded,
                 std::string* error) {
  const JpegDecoding devicePicture{kMaxDevicePicturePixels};
  if (!DecodeJpegReusing(decoded, data.Data(), data.Size(), error, devicePicture)) return false;
  previewPicture.Canvas().Draw(0, 0, decoded);
  return true;
}

} // namespace

// The preview picture stretched (halftone) to the enlarged size, of which the panel shows the
// window at the geometry's offset. Only that window is resampled: the pixels are those of the
// whole enlarged picture, without making it.
void DrawZoomedPanelView(const TBitmap& previewPicture, const ImageGeometry& geometry,
                         TBitmap& panel) {
  panel.Canvas().StretchHalftone(
      {geometry.left, geometry.top, geometry.left + geometry.width, geometry.top + geometry.height},
      previewPicture, {0, 0, previewPicture.Width(), previewPicture.Height()});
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

RenderResult RenderAndCache(TMemoryStream& data, uint32_t pictureId, TBitmap& previewPicture,
                            PreviewView& view, const std::string& cachePath,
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
  result.ok = scratch.panel.SaveToFile(cachePath, &result.error);
  return result;
}

RenderResult RenderAndCache(TMemoryStream& data, uint32_t pictureId, TBitmap& previewPicture,
                            PreviewView& view, const std::string& cachePath) {
  RenderScratch scratch;
  return RenderAndCache(data, pictureId, previewPicture, view, cachePath, scratch);
}

} // namespace vexa

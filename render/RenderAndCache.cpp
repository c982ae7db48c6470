#include "render/RenderAndCache.h"

#include "render/JpegCodec.h"

namespace vexa {
namespace {

uint8_t ZoomCodeOf(uint32_t pictureId) { return static_cast<uint8_t>(pictureId >> 24); }

// Decodes data and draws it unscaled at the top left of previewPicture; the decoded picture is
// released before the panel's bitmap is made, so that the two take turns in the same memory.
bool DrawDecoded(TMemoryStream& data, TBitmap& previewPicture, std::string* error) {
  TBitmap decoded;
  if (!DecodeJpegStream(decoded, data, error)) return false;
  previewPicture.Canvas().Draw(0, 0, decoded);
  return true;
}

} // namespace

// The preview picture stretched (halftone) to the enlarged size, of which the panel shows the
// window at the geometry's offset. Only that window is resampled: the pixels are those of the
// whole enlarged picture, without making it.
TBitmap ZoomedPanelView(const TBitmap& previewPicture, const ImageGeometry& geometry) {
  TBitmap panelView(kPanelWidth, kPanelHeight);
  panelView.Canvas().StretchHalftone(
      {geometry.left, geometry.top, geometry.left + geometry.width, geometry.top + geometry.height},
      previewPicture, {0, 0, previewPicture.Width(), previewPicture.Height()});
  return panelView;
}

ImageGeometry ZoomGeometry(uint8_t zoomCode) {
  const float scale = 1.0f - kCropFraction[zoomCode & 0x0F];
  ImageGeometry geometry;
  geometry.width = static_cast<int>(static_cast<float>(kPanelWidth) / scale);
  geometry.height = static_cast<int>(static_cast<float>(kPanelHeight) / scale);
  geometry.left = (kPanelWidth - geometry.width) / 2;
  geometry.top = (kPanelHeight - geometry.height) / 2;
  geometry.stretch = true;
  return geometry;
}

RenderResult RenderAndCache(TMemoryStream& data, uint32_t pictureId, TBitmap& previewPicture,
                            PreviewView& view, const std::string& cachePath) {
  RenderResult result;
  if (!DrawDecoded(data, previewPicture, &result.error)) return result;
  const ImageGeometry geometry = ZoomGeometry(ZoomCodeOf(pictureId));
  view.SetPreviewGeometry(geometry);
  view.PreviewChanged();

  result.ok = ZoomedPanelView(previewPicture, geometry).SaveToFile(cachePath, &result.error);
  return result;
}

} // namespace vexa

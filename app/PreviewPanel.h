#pragma once
// The window's preview picture control over the program's PreviewPicture: what the rendering
// and the start-up change in it is shown here.
#include "platform/Bitmap.h"
#include "render/Preview.h"

namespace vexa {

class TImage;

class PreviewPanel : public PreviewView {
public:
  PreviewPanel(TImage& control, TBitmap& previewPicture)
      : control_(control), previewPicture_(previewPicture) {}

  void PreviewChanged() override;
  void SetPreviewGeometry(const ImageGeometry& geometry) override;
  // Stretches source over the whole of the preview picture and shows it.
  void ShowStretched(const TBitmap& source);

private:
  TImage& control_;
  TBitmap& previewPicture_;
};

} // namespace vexa

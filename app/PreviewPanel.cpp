#include "app/PreviewPanel.h"

#include "app/ImageControl.h"

namespace vexa {

void PreviewPanel::PreviewChanged() { control_.SetPicture(previewPicture_.Image()); }

void PreviewPanel::SetPreviewGeometry(const ImageGeometry& geometry) {
  control_.setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
  control_.SetStretch(geometry.stretch);
}

void PreviewPanel::ShowStretched(const TBitmap& source) {
  previewPicture_.Canvas().StretchDraw({0, 0, previewPicture_.Width(), previewPicture_.Height()},
                                       source);
  PreviewChanged();
}

} // namespace vexa

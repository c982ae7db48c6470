/*
 * Passes the shared preview picture to the pane. Geometry and stretch go to the pane directly, and
 * ShowStretched redraws the shared picture before passing it on.
 */
#include "app/PreviewPanel.h"

#include "app/PicturePane.h"
#include "pictures/PictureDrawing.h"

namespace vexa {

void PreviewPanel::PreviewChanged() { control_.SetPicture(previewPicture_); }

void PreviewPanel::SetPreviewGeometry(const ImageGeometry& geometry) {
  control_.setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
  control_.SetStretch(geometry.stretch);
}

void PreviewPanel::ShowStretched(const QImage& source) {
  StretchNearest(previewPicture_, previewPicture_.rect(), source);
  PreviewChanged();
}

} // namespace vexa

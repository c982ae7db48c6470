#pragma once
// The window's preview picture control over the program's PreviewPicture: what the rendering
// and the start-up change in it is shown here.
#include <QImage>

#include "pictures/Preview.h"

namespace vexa {

class PicturePane;

class PreviewPanel : public PreviewView {
public:
  PreviewPanel(PicturePane& control, QImage& previewPicture)
      : control_(control), previewPicture_(previewPicture) {}

  void PreviewChanged() override;
  void SetPreviewGeometry(const ImageGeometry& geometry) override;
  // Stretches source over the whole of the preview picture and shows it.
  void ShowStretched(const QImage& source);

private:
  PicturePane& control_;
  QImage& previewPicture_;
};

} // namespace vexa

#pragma once
// The preview: PreviewPicture, the 320 x 240 bitmap that the window's live preview displays,
// and the live preview's geometry inside the 320 x 240 clipping panel.
#include <string>

#include <QImage>
#include "protocol/ZoomCorrection.h"

namespace vexa {

struct ImageGeometry {
  int left = 0, top = 0, width = kPanelWidth, height = kPanelHeight;
  bool stretch = false;
  bool operator==(const ImageGeometry&) const = default;
};

// What the window shows of the preview; the window implements it on the window thread.
class PreviewView {
public:
  virtual ~PreviewView() = default;
  // PreviewPicture has changed: show it anew.
  virtual void PreviewChanged() = 0;
  virtual void SetPreviewGeometry(const ImageGeometry& geometry) = 0;
};

// Draws the start-up picture file into previewPicture at 0, 0 and makes the live preview
// panel-sized, at 0, 0, stretching. false with the reason in *error when the file does not
// load; the geometry is set either way.
bool ShowStartupPicture(QImage& previewPicture, PreviewView& view, const std::string& path,
                        std::string* error = nullptr);

} // namespace vexa

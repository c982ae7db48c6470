/*
 * Loads the start-up bitmap into the preview picture if it reads, then sets a panel-sized
 * stretching geometry and has the view redraw either way.
 */
#include "pictures/Preview.h"

#include "pictures/BmpFile.h"
#include "pictures/PictureDrawing.h"

namespace vexa {

bool ShowStartupPicture(QImage& previewPicture, PreviewView& view, const std::string& path,
                        std::string* error) {
  QImage startup;
  const bool loaded = ReadBmp(path, startup, error);
  if (loaded) DrawPicture(previewPicture, {0, 0}, startup);
  view.SetPreviewGeometry({0, 0, previewPicture.width(), previewPicture.height(), true});
  view.PreviewChanged();
  return loaded;
}

} // namespace vexa

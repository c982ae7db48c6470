/*
 * Draws the startup picture from a file into the preview and shows the preview unstretched at its
 * full size.
 */
#include "render/Preview.h"

namespace vexa {

bool ShowStartupPicture(TBitmap& previewPicture, PreviewView& view, const std::string& path,
                        std::string* error) {
  TBitmap startup;
  const bool loaded = startup.LoadFromFile(path, error);
  if (loaded) previewPicture.Canvas().Draw(0, 0, startup);
  // Runs even when the file does not load, so the view still shows the preview as it was.
  view.SetPreviewGeometry({0, 0, previewPicture.Width(), previewPicture.Height(), true});
  view.PreviewChanged();
  return loaded;
}

} // namespace vexa

/*
 * Holds one picture and repaints on each change. A null picture draws nothing; otherwise the
 * picture is scaled to the pane or drawn unscaled at its corner.
 */
#include "app/PicturePane.h"

#include <QPainter>

namespace vexa {

void PicturePane::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PicturePane::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void PicturePane::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) painter.drawImage(rect(), picture_);
  else painter.drawImage(0, 0, picture_);
}

} // namespace vexa

/*
 * Shows a stored picture, either stretched over the whole widget or unscaled at its top-left
 * corner; each setter asks for a repaint, and a null picture paints nothing.
 */
#include "app/ImageControl.h"

#include <QPainter>

namespace vexa {

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) painter.drawImage(rect(), picture_);
  else painter.drawImage(0, 0, picture_);
}

} // namespace vexa

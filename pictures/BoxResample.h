#pragma once
// Area-weighted resampling: each target pixel becomes the average of the source pixels it
// covers, each weighted by the share of its area under the target pixel (an exact box filter).
#include <QImage>
#include <QRect>

namespace vexa {

// Resamples sourceRect of source onto dest of target; the parts of dest outside the target are
// left out. Source pixels outside the source's edges repeat the nearest edge pixel.
// target is RGB32 or RGB888.
void BoxResample(QImage& target, const QRect& dest, const QImage& source, const QRect& sourceRect);

} // namespace vexa

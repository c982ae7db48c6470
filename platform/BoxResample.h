#pragma once
// Area-weighted resampling: each target pixel becomes the average of the source pixels it
// covers, each weighted by the share of its area under the target pixel (an exact box filter).
#include <QImage>

#include "platform/Bitmap.h"

namespace vexa {

// Resamples sourceRect of source onto dest of target; the parts of dest outside the target are
// left out. Source pixels outside the source's edges repeat the nearest edge pixel.
void BoxResample(QImage& target, const TRect& dest, const QImage& source, const TRect& sourceRect);

} // namespace vexa

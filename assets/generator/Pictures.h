#pragma once
// The program icons, the two logos and the two start-up pictures.
#include "assets/generator/Glyphs.h"

namespace vexa::assets {

std::vector<NamedPicture> DrawPictures();

} // namespace vexa::assets

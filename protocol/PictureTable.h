#pragma once
// PictureTable: the device's picture list as the host holds it, room for 64 entries.
// Written by the reply parser on a PictureList (before ReplyState turns Done) and by RemoveEntry.
#include <array>
#include <cstdint>

#include "protocol/Packets.h"

namespace vexa {

struct PictureEntry {
  uint32_t pictureId = 0;
  uint32_t size = 0;
};

struct PictureTable {
  uint16_t pictureCount = 0;
  std::array<PictureEntry, kMaxPictureEntries> entries{};
};

} // namespace vexa

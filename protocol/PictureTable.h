#pragma once
// PictureTable: the device's picture list as the host holds it, room for 64 entries.
// Written by the reply parser on a PictureList (before ReplyState turns Done) and by RemoveEntry;
// the entry helpers tell rows, entries and downloaded pictures apart.
#include <array>
#include <cstdint>
#include <string>

#include "protocol/ImageBuffer.h"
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

// The name a picture is known by: its PictureNumber in eight digits with leading zeros (all of
// them when it has more) and ".jpg", e.g. "00000123.jpg".
std::string PictureName(uint32_t pictureId);

// The number of valid entries: PictureCount, never more than the table holds.
int EntryCount(const PictureTable& table);
// Moves the entries after row r of the n rows one place down. PictureCount stays as it was and
// the entries after the last remaining row are left as they are.
void RemoveEntry(PictureTable& table, int r, int n);
// The downloaded node that holds the picture of row: node `row` when it carries that row's
// PictureNumber, otherwise the first node that does (a download that timed out shifts the later
// nodes), otherwise -1. Rows outside the table give -1.
int NodeOfRow(const PictureTable& table, const ImageBuffer& downloaded, int row);

} // namespace vexa

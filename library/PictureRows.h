#pragma once
// How the picture list shows the PictureTable, and how rows, entries and downloaded pictures
// belong together.
#include "protocol/PictureTable.h"
#include "protocol/CommandUi.h"
#include "protocol/ImageBuffer.h"

namespace vexa {

// The number of valid entries: PictureCount, never more than the table holds.
int EntryCount(const PictureTable& table);

// The texts of an entry's list row: Name "00000123.jpg" (PictureNumber, eight digits with
// leading zeros), Size eight digits with leading zeros (all digits when it has more), Zoom the
// magnification of the ZoomCode in decimal, or "-" for a code without magnification.
PictureRow RowTexts(const PictureEntry& entry);

// Moves the entries after row r of the n rows one place down. PictureCount stays as it was and
// the entries after the last remaining row are left as they are.
void RemoveEntry(PictureTable& table, int r, int n);

// The downloaded node that holds the picture of row: node `row` when it carries that row's
// PictureNumber, otherwise the first node that does (a download that timed out shifts the later
// nodes), otherwise -1. Rows outside the table give -1.
int NodeOfRow(const PictureTable& table, const ImageBuffer& downloaded, int row);

} // namespace vexa

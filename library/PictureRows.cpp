/*
 * Turns PictureTable entries into the texts of the list's rows, removes an entry by shifting the
 * ones after it, and finds the downloaded buffer node that holds a row's picture by matching
 * PictureNumbers.
 */
#include "library/PictureRows.h"

#include <algorithm>
#include <string>

#include "render/Overlays.h"

namespace vexa {
namespace {

constexpr size_t kRowDigits = 8;
constexpr const char* kNoMagnification = "-";

// Decimal digits of value, padded with leading zeros to at least width digits.
std::string ZeroPadded(uint32_t value, size_t width) {
  std::string digits = std::to_string(value);
  // 123 with width 8 gives "00000123"; 123456789 keeps all nine digits.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string ZoomText(uint32_t pictureId) {
  const uint8_t magnification = LookupMagnification(ZoomCodeOf(pictureId));
  // A LookupMagnification of 0 marks a code without magnification.
  return magnification == 0 ? kNoMagnification : std::to_string(magnification);
}

} // namespace

int EntryCount(const PictureTable& table) {
  return std::min<int>(table.pictureCount, kMaxPictureEntries);
}

PictureRow RowTexts(const PictureEntry& entry) {
  return {ZeroPadded(PictureNumberOf(entry.pictureId), kRowDigits) + ".jpg",
          ZeroPadded(entry.size, kRowDigits), ZoomText(entry.pictureId)};
}

void RemoveEntry(PictureTable& table, int r, int n) {
  if (r < 0) return;
  // n is capped at the table's capacity. For r=2 and n=5, entries 3 and 4 move to 2 and 3, and
  // entry 4 keeps its old value; when r is at or past the last row, nothing moves.
  const int last = std::min(n, kMaxPictureEntries) - 1;
  for (int k = r; k < last; ++k) table.entries[k] = table.entries[k + 1];
}

int NodeOfRow(const PictureTable& table, const ImageBuffer& downloaded, int row) {
  if (row < 0 || row >= EntryCount(table)) return -1;
  const uint32_t number = PictureNumberOf(table.entries[row].pictureId);
  // Fast path: the node with the same index usually holds the row's picture.
  if (row < static_cast<int>(downloaded.Count()) &&
      PictureNumberOf(downloaded.KeyAt(row)) == number)
    return row;
  return downloaded.IndexOfNumber(number);
}

} // namespace vexa

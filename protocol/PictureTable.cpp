#include "protocol/PictureTable.h"

#include <algorithm>

namespace vexa {

std::string PictureName(uint32_t pictureId) {
  constexpr size_t kDigits = 8;
  std::string digits = std::to_string(PictureNumberOf(pictureId));
  if (digits.size() < kDigits) digits.insert(0, kDigits - digits.size(), '0');
  return digits + ".jpg";
}

int EntryCount(const PictureTable& table) {
  return std::min<int>(table.pictureCount, kMaxPictureEntries);
}

void RemoveEntry(PictureTable& table, int r, int n) {
  if (r < 0) return;
  const int last = std::min(n, kMaxPictureEntries) - 1;
  for (int k = r; k < last; ++k) table.entries[k] = table.entries[k + 1];
}

int NodeOfRow(const PictureTable& table, const ImageBuffer& downloaded, int row) {
  if (row < 0 || row >= EntryCount(table)) return -1;
  const uint32_t number = PictureNumberOf(table.entries[row].pictureId);
  if (row < static_cast<int>(downloaded.Count()) &&
      PictureNumberOf(downloaded.KeyAt(row)) == number)
    return row;
  return downloaded.IndexOfNumber(number);
}

} // namespace vexa

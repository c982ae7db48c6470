#include "protocol/PictureTable.h"

namespace vexa {

void PictureTable::Replace(std::vector<PictureEntry> entries) {
  std::lock_guard<std::mutex> hold(lock_);
  entries_ = std::move(entries);
}

std::vector<PictureEntry> PictureTable::Entries() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_;
}

std::optional<PictureEntry> PictureTable::EntryAt(int row) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (row < 0 || row >= static_cast<int>(entries_.size())) return std::nullopt;
  return entries_[static_cast<size_t>(row)];
}

int PictureTable::Count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(entries_.size());
}

bool PictureTable::RemoveRow(int row) {
  std::lock_guard<std::mutex> hold(lock_);
  if (row < 0 || row >= static_cast<int>(entries_.size())) return false;
  entries_.erase(entries_.begin() + row);
  return true;
}

void PictureTable::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  entries_.clear();
}

std::string PictureName(uint32_t pictureId) {
  constexpr size_t kDigits = 8;
  std::string digits = std::to_string(PictureNumberOf(pictureId));
  if (digits.size() < kDigits) digits.insert(0, kDigits - digits.size(), '0');
  return digits + ".jpg";
}

int NodeOfRow(const PictureTable& table, const ImageBuffer& downloaded, int row) {
  const std::optional<PictureEntry> entry = table.EntryAt(row);
  if (!entry) return -1;
  const uint32_t number = PictureNumberOf(entry->pictureId);
  if (row < static_cast<int>(downloaded.Count()) &&
      PictureNumberOf(downloaded.KeyAt(row)) == number)
    return row;
  return downloaded.IndexOfNumber(number);
}

} // namespace vexa

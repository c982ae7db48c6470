/*
 * Holds the device's listed pictures in list order, each with its downloaded bytes or nullptr.
 * Every member takes the one mutex lock_, so the reply parser and the command thread can share the
 * table. Replace rebuilds the list from a new PictureList and carries bytes over by PictureNumber.
 * Fill attaches a downloaded block's bytes. ForgetDownloads, Remove and Clear drop bytes or
 * entries. Readers get copies whose byte buffers stay shared.
 */
#include "protocol/PictureTable.h"

#include <algorithm>
#include <unordered_map>

namespace vexa {

void PictureTable::Replace(const std::vector<PictureEntry>& entries) {
  std::vector<ListedPicture> pictures;
  pictures.reserve(entries.size());
  std::scoped_lock hold(lock_);
  // The old bytes are keyed by PictureNumber, with the zoom code ignored, so 0x01000005's bytes
  // carry over to a new entry 0x02000005.
  std::unordered_map<uint32_t, SharedBytes> kept;
  for (const ListedPicture& picture : pictures_)
    if (picture.jpeg) kept.emplace(PictureNumberOf(picture.entry.pictureId), picture.jpeg);
  for (const PictureEntry& entry : entries) {
    SharedBytes jpeg;
    if (const auto held = kept.find(PictureNumberOf(entry.pictureId)); held != kept.end()) {
      jpeg = std::move(held->second);
      // Erasing the taken bytes hands them only to the first new entry of that number.
      kept.erase(held);
    }
    pictures.push_back({entry, std::move(jpeg)});
  }
  pictures_ = std::move(pictures);
}

std::vector<PictureEntry> PictureTable::Entries() const {
  std::scoped_lock hold(lock_);
  std::vector<PictureEntry> entries;
  entries.reserve(pictures_.size());
  for (const ListedPicture& picture : pictures_) entries.push_back(picture.entry);
  return entries;
}

std::vector<ListedPicture> PictureTable::Pictures() const {
  std::scoped_lock hold(lock_);
  return pictures_;
}

int PictureTable::Count() const {
  std::scoped_lock hold(lock_);
  return static_cast<int>(pictures_.size());
}

std::optional<ListedPicture> PictureTable::Find(uint32_t pictureId) const {
  std::scoped_lock hold(lock_);
  // The whole PictureId is compared, zoom code included, unlike Fill and Replace.
  for (const ListedPicture& picture : pictures_)
    if (picture.entry.pictureId == pictureId) return picture;
  return std::nullopt;
}

bool PictureTable::Fill(uint32_t blockId, std::vector<uint8_t>&& bytes) {
  const uint32_t number = PictureNumberOf(blockId);
  std::scoped_lock hold(lock_);
  for (ListedPicture& picture : pictures_) {
    if (PictureNumberOf(picture.entry.pictureId) != number) continue;
    // The first entry with the block's number decides the result: a picture already holding bytes
    // keeps them, bytes is left unmoved, and true is still returned.
    if (!picture.jpeg)
      picture.jpeg = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return true;
  }
  return false;
}

void PictureTable::ForgetDownloads() {
  std::scoped_lock hold(lock_);
  for (ListedPicture& picture : pictures_) picture.jpeg = nullptr;
}

std::vector<ListedPicture> PictureTable::Downloaded() const {
  std::scoped_lock hold(lock_);
  std::vector<ListedPicture> downloaded;
  for (const ListedPicture& picture : pictures_)
    if (picture.jpeg) downloaded.push_back(picture);
  return downloaded;
}

std::vector<uint32_t> PictureTable::DownloadedIds() const {
  std::scoped_lock hold(lock_);
  std::vector<uint32_t> ids;
  for (const ListedPicture& picture : pictures_)
    if (picture.jpeg) ids.push_back(picture.entry.pictureId);
  return ids;
}

bool PictureTable::Remove(uint32_t pictureId) {
  std::scoped_lock hold(lock_);
  const auto found = std::find_if(pictures_.begin(), pictures_.end(), [&](const ListedPicture& p) {
    return p.entry.pictureId == pictureId;
  });
  if (found == pictures_.end()) return false;
  pictures_.erase(found);
  return true;
}

void PictureTable::Clear() {
  std::scoped_lock hold(lock_);
  pictures_.clear();
}

std::string PictureName(uint32_t pictureId) {
  constexpr size_t kDigits = 8;
  // PictureNumberOf keeps 24 bits, at most 16777215, so the number never exceeds eight digits.
  std::string digits = std::to_string(PictureNumberOf(pictureId));
  if (digits.size() < kDigits) digits.insert(0, kDigits - digits.size(), '0');
  return digits + ".jpg";
}

} // namespace vexa

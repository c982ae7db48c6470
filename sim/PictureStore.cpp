/*
 * Keeps the pictures in a vector in the order they were added. Find and Remove scan it by number,
 * and UsedBytes sums the JPEG sizes on each call for Fits to compare with the limit.
 */
#include "sim/PictureStore.h"

#include <algorithm>

#include "protocol/Packets.h"

namespace vexa::sim {

uint32_t StoredPicture::Id() const { return MakePictureId(number, zoomCode); }

bool PictureStore::Fits(uint64_t bytes) const {
  // With a limit of 100000 and 90000 used, 10000 more bytes fit and 10001 do not.
  return memoryLimit_ == 0 || UsedBytes() + bytes <= memoryLimit_;
}

uint32_t PictureStore::Add(uint8_t zoomCode, std::vector<uint8_t> jpeg) {
  uint32_t number = nextNumber_;
  // Numbers go back to 1 after 0xFFFFFF, so they stay within 24 bits and are never 0.
  nextNumber_ = nextNumber_ >= 0xFFFFFF ? 1 : nextNumber_ + 1;
  pictures_.push_back({number, zoomCode, std::move(jpeg)});
  return number;
}

const StoredPicture* PictureStore::Find(uint32_t number) const {
  auto found = std::find_if(pictures_.begin(), pictures_.end(),
                            [number](const StoredPicture& p) { return p.number == number; });
  return found == pictures_.end() ? nullptr : &*found;
}

bool PictureStore::Remove(uint32_t number) {
  auto gone = std::remove_if(pictures_.begin(), pictures_.end(),
                             [number](const StoredPicture& p) { return p.number == number; });
  // remove_if moves the matches to the end; any there means one existed, and erase drops every one
  // of them.
  bool removed = gone != pictures_.end();
  pictures_.erase(gone, pictures_.end());
  return removed;
}

uint64_t PictureStore::UsedBytes() const {
  uint64_t used = 0;
  for (const StoredPicture& picture : pictures_) used += picture.jpeg.size();
  return used;
}

} // namespace vexa::sim

#pragma once
// The microscope's picture memory: numbered pictures with their zoom codes and JPEG bytes, and a
// limit on the bytes they may take together. Numbers start at 1 and are never given twice.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexa::sim {

struct StoredPicture {
  uint32_t number = 0;
  uint8_t zoomCode = 0;
  std::vector<uint8_t> jpeg;
  uint32_t Id() const;
};

class PictureStore {
public:
  // memoryLimit 0: no limit.
  explicit PictureStore(uint64_t memoryLimit) : memoryLimit_(memoryLimit) {}

  bool Fits(uint64_t bytes) const;
  // Stores the picture under the next number (whether it fits is the caller's question).
  uint32_t Add(uint8_t zoomCode, std::vector<uint8_t> jpeg);
  uint32_t NextNumber() const { return nextNumber_; }
  // nullptr when no picture has that number.
  const StoredPicture* Find(uint32_t number) const;
  // Removes the picture with that number; false when there is none.
  bool Remove(uint32_t number);
  void Clear() { pictures_.clear(); }

  const std::vector<StoredPicture>& All() const { return pictures_; }
  uint64_t UsedBytes() const;

private:
  uint64_t memoryLimit_;
  uint32_t nextNumber_ = 1;
  std::vector<StoredPicture> pictures_;
};

} // namespace vexa::sim

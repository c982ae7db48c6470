#pragma once
// PictureTable: the device's pictures as the host holds them: every entry of the last list the
// device sent, less those deleted since, each with its downloaded bytes once they came. The reply
// parser replaces the list on a PictureList (before ReplyState turns Done) and fills in the bytes
// of each picture block of a download; the command thread removes pictures; every thread reads
// it. Each call holds the table's lock, and what leaves it is a copy whose bytes are shared.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ImageBuffer.h"
#include "protocol/Packets.h"

namespace vexa {

struct PictureEntry {
  uint32_t pictureId = 0;
  uint32_t size = 0;
  bool operator==(const PictureEntry&) const = default;
};

// A listed picture and its bytes as received; nullptr while it has not been downloaded.
struct ListedPicture {
  PictureEntry entry;
  SharedBytes jpeg;
};

class PictureTable {
public:
  PictureTable() = default;
  // A copy of the table as it stands, taken under its lock; the bytes are shared.
  PictureTable(const PictureTable& other) : pictures_(other.Pictures()) {}
  PictureTable& operator=(const PictureTable&) = delete;

  // The device's new list. A picture listed again keeps the bytes it had (matched by its
  // PictureNumber, as the device answers by number).
  void Replace(const std::vector<PictureEntry>& entries);
  std::vector<PictureEntry> Entries() const;
  std::vector<ListedPicture> Pictures() const;
  int Count() const;
  // The listed picture of pictureId (zoom code and all); nothing when the table does not list it.
  std::optional<ListedPicture> Find(uint32_t pictureId) const;
  bool Lists(uint32_t pictureId) const { return Find(pictureId).has_value(); }

  // A picture block of a download: its bytes go to the listed picture of the block's
  // PictureNumber (the zoom code aside) unless that one has bytes already. false when the table
  // lists no such picture.
  bool Fill(uint32_t blockId, std::vector<uint8_t>&& bytes);
  // A download begins: no picture has bytes any more.
  void ForgetDownloads();
  // The downloaded pictures, in list order.
  std::vector<ListedPicture> Downloaded() const;
  std::vector<uint32_t> DownloadedIds() const;

  // Removes the picture of pictureId with its bytes; false when the table does not list it.
  bool Remove(uint32_t pictureId);
  void Clear();

private:
  mutable std::mutex lock_; // guards pictures_
  std::vector<ListedPicture> pictures_;
};

// The name a picture is known by: its PictureNumber in eight digits with leading zeros (all of
// them when it has more) and ".jpg", e.g. "00000123.jpg".
std::string PictureName(uint32_t pictureId);

} // namespace vexa

#pragma once
// PictureTable: the device's picture list as the host holds it: every entry of the last list the
// device sent, less those deleted since. The reply parser replaces it on a PictureList (before
// ReplyState turns Done), the command thread removes rows, every thread reads it; each call holds
// the table's lock, and what leaves it is a copy.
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

class PictureTable {
public:
  PictureTable() = default;
  // A copy of the table as it stands, taken under its lock.
  PictureTable(const PictureTable& other) : entries_(other.Entries()) {}
  PictureTable& operator=(const PictureTable&) = delete;
  void Replace(std::vector<PictureEntry> entries);
  std::vector<PictureEntry> Entries() const;
  // The entry of row; nothing for a row the table does not have.
  std::optional<PictureEntry> EntryAt(int row) const;
  int Count() const;
  // Removes row; the rows after it move one up. false when there is no such row.
  bool RemoveRow(int row);
  void Clear();

private:
  mutable std::mutex lock_; // guards entries_
  std::vector<PictureEntry> entries_;
};

// The name a picture is known by: its PictureNumber in eight digits with leading zeros (all of
// them when it has more) and ".jpg", e.g. "00000123.jpg".
std::string PictureName(uint32_t pictureId);

// The downloaded node that holds the picture of row: node `row` when it carries that row's
// PictureNumber, otherwise the first node that does (a download that timed out shifts the later
// nodes), otherwise -1. Rows outside the table give -1.
int NodeOfRow(const PictureTable& table, const ImageBuffer& downloaded, int row);

} // namespace vexa

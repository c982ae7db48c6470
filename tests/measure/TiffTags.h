/*
 * Reads back the tags of a little-endian TIFF's first directory for test checks. The file must
 * start with "II*" and a zero byte. The four bytes after that give the directory's offset, and the
 * directory holds a count followed by 12-byte entries. ReadTiffTags maps each tag number to its
 * type, its count and its value bytes. The value bytes come from inside the entry when they fit in
 * four bytes, and from the stored offset otherwise. TagNumber and TagRational decode the first
 * value from those bytes. Any other start to the file gives an empty map.
 */
#pragma once
// The tags of a little-endian TIFF's first directory, read back for the tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vexa::test {

struct TiffTag {
  uint16_t type = 0;
  uint32_t count = 0;
  std::string bytes; // the value's bytes, wherever they are kept
};

// Builds the value from its highest-addressed byte down, shifting left eight bits each step. For
// example, bytes 0x34 0x12 with size 2 give 0x1234. bytes.at throws std::out_of_range when the
// range runs past the end.
inline uint32_t LittleAt(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

inline std::map<uint16_t, TiffTag> ReadTiffTags(const std::string& tiff) {
  // Bytes per value for the types 2, 3, 4 and 5 (ASCII, SHORT, LONG, RATIONAL). An entry of any
  // other type makes kTypeSize.at throw.
  static const std::map<uint16_t, uint32_t> kTypeSize = {{2, 1}, {3, 2}, {4, 4}, {5, 8}};
  std::map<uint16_t, TiffTag> tags;
  if (tiff.substr(0, 4) != std::string("II*\0", 4)) return tags;
  const uint32_t directory = LittleAt(tiff, 4, 4);
  const uint32_t entries = LittleAt(tiff, directory, 2);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + 12 * i;
    TiffTag tag;
    tag.type = static_cast<uint16_t>(LittleAt(tiff, entry + 2, 2));
    tag.count = LittleAt(tiff, entry + 4, 4);
    const uint32_t size = kTypeSize.at(tag.type) * tag.count;
    const size_t at = size <= 4 ? entry + 8 : LittleAt(tiff, entry + 8, 4);
    tag.bytes = tiff.substr(at, size);
    tags[static_cast<uint16_t>(LittleAt(tiff, entry, 2))] = tag;
  }
  return tags;
}

// A SHORT or LONG tag's first value.
inline uint32_t TagNumber(const TiffTag& tag) {
  return LittleAt(tag.bytes, 0, tag.type == 3 ? 2 : 4);
}

inline double TagRational(const TiffTag& tag) {
  // A RATIONAL is two LONGs, numerator then denominator.
  return static_cast<double>(LittleAt(tag.bytes, 0, 4)) / LittleAt(tag.bytes, 4, 4);
}

} // namespace vexa::test

#pragma once
// The measurements of a picture kept in a JSON file beside the picture's file (its saved JPEG,
// or its cache bitmap): "<picture file>.measurements.json".
//   {"format": "vexa-measurements", "version": 1,
//    "picture": {"width": 320, "height": 240, "id": 251658245, "digest": "cbf29ce484222325"},
//    "measurements": [{"kind": "line", "points": [[10.5, 20.5], [110.5, 20.5]]},
//                     {"kind": "text", "points": [[5.5, 5.5]], "text": "cell wall"}, ...]}
// Points are picture coordinates (MeasurementGeometry.h); kinds are KindName's words. A file of
// a later version, or one that is not such a file, is reported and read as nothing.
// The picture's id and a digest of its device bytes tell whose measurements they are: a cache
// file's name is only the picture number, which a later session may give another picture.
#include <cstdint>
#include <string>
#include <vector>

#include "library/Measurement.h"

namespace vexa {

constexpr int kSidecarVersion = 1;

struct SidecarContent {
  int pictureWidth = 0; // the size of the picture measured, in its pixels
  int pictureHeight = 0;
  uint32_t pictureId = 0;    // the device's PictureId; 0 for a picture from a file
  std::string pictureDigest; // PictureDigest of the picture's bytes; empty when unknown
  std::vector<Measurement> measurements;
  bool operator==(const SidecarContent&) const = default;
};

enum class SidecarStatus {
  Read,         // content holds what the file holds
  Missing,      // no sidecar: no measurements yet
  Damaged,      // not JSON, not a measurements file, or an entry that does not read
  NewerVersion, // written by a later program
  WriteFailed,
  Written,
};

struct SidecarResult {
  SidecarStatus status = SidecarStatus::Missing;
  std::string detail; // what was wrong, for a log or a box; empty when all went well
  SidecarContent content;
};

// "<picturePath>.measurements.json".
std::string SidecarPathOf(const std::string& picturePath);

// 16 lower-case hex digits of the 64-bit FNV-1a hash of bytes (the picture's JPEG as the device
// sent it).
std::string PictureDigest(const std::string& bytes);
// The content was written for this picture: the same id and digest.
bool SidecarBelongsTo(const SidecarContent& content, uint32_t pictureId,
                      const std::string& pictureDigest);

// The JSON text of content, and back.
std::string SidecarText(const SidecarContent& content);
SidecarResult ParseSidecar(const std::string& text);

SidecarResult ReadSidecar(const std::string& sidecarPath);
// Replaces the file atomically (a temporary file renamed over it): Written, or WriteFailed with
// the system's reason.
SidecarResult WriteSidecar(const std::string& sidecarPath, const SidecarContent& content);

} // namespace vexa

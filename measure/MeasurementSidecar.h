#pragma once
// The measurements of a picture kept in a JSON file beside the picture's file (its saved JPEG,
// or its cache bitmap): "<picture file>.measurements.json".
//   {"format": "vexa-measurements", "version": 1,
//    "picture": {"width": 320, "height": 240, "id": 251658245, "digest": "cbf29ce484222325",
//                "scale": {"um_per_pixel": 0.8}},
//    "measurements": [{"kind": "line", "points": [[10.5, 20.5], [110.5, 20.5]],
//                      "scale": {"um_per_pixel": 2.5, "source": "calibrated"}},
//                     {"kind": "text", "points": [[5.5, 5.5]], "text": "cell wall"}, ...]}
// Points are picture coordinates (MeasurementGeometry.h); kinds are KindName's words. The
// picture's "scale" is the one the user set for it (absent when none); a measurement's, the
// scale it was made with and its source by ScaleName (absent when it was made in pixels). Both
// are optional, so that files without them read as before.
// A file of a later version, or one that is not such a file, is reported and read as nothing;
// so is one beyond the limits below, or with a value outside a physical range.
// The picture's id and a digest of its device bytes tell whose measurements they are: a cache
// file's name is only the picture number, which a later session may give another picture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/Measurement.h"

namespace vexa {

constexpr int kSidecarVersion = 1;

// What a sidecar may hold, at most.
constexpr long long kSidecarMaxBytes = 4 << 20;
constexpr int kSidecarMaxMeasurements = 5000;
constexpr int kSidecarMaxPoints = 20000;        // of all measurements together
constexpr int kSidecarMaxLabelCharacters = 1000; // of one Text label
constexpr double kSidecarMaxCoordinate = 1e6;    // either coordinate of a point, either way
constexpr int kSidecarMaxPictureSide = 1 << 16;
struct SidecarContent {
  int pictureWidth = 0; // the size of the picture measured, in its pixels
  int pictureHeight = 0;
  uint32_t pictureId = 0;    // the device's PictureId; 0 for a picture from a file
  std::string pictureDigest; // PictureDigest of the picture's bytes; empty when unknown
  std::vector<Measurement> measurements;
  std::optional<double> setMicrometresPerPixel; // the scale the user set for the picture
  bool operator==(const SidecarContent&) const = default;
};

enum class SidecarStatus {
  Read,         // content holds what the file holds
  Missing,      // no sidecar: no measurements yet
  Damaged,      // not JSON, not a measurements file, an entry that does not read, or too large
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

// A file over kSidecarMaxBytes is not read: Damaged.
SidecarResult ReadSidecar(const std::string& sidecarPath);
// Replaces the file atomically (a temporary file renamed over it): Written, or WriteFailed with
// the file's path and the system's reason.
SidecarResult WriteSidecar(const std::string& sidecarPath, const SidecarContent& content);

// Renames the sidecar to a name beside it that no file has ("<sidecar>.unread", then
// "<sidecar>.unread-2", ...); the new path, or none when it could not be renamed.
std::optional<std::string> MoveSidecarAside(const std::string& sidecarPath);

} // namespace vexa

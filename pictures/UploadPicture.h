#pragma once
// The picture an upload sends: the chosen file read, fitted into the device's 320 x 240 picture
// and encoded as JPEG.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

namespace vexa {

constexpr int kUploadWidth = 320;
constexpr int kUploadHeight = 240;
constexpr int kUploadJpegQuality = 60;

// Where the source lands in the 320 x 240 picture, its aspect ratio kept.
struct UploadFit {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const UploadFit&) const = default;
};

UploadFit FitInto320x240(int width, int height);

// Far above any picture a camera or scanner makes; a larger file is no picture to fit.
constexpr uint64_t kLargestUploadFile = 256ull << 20;

// Why the chosen file cannot be a picture to upload, in the system's words where it has them;
// nothing when it can. Looked at without opening it, so that neither a pipe nor a device file
// can block or flood the reader: only a regular file of at most kLargestUploadFile bytes.
std::optional<std::string> UploadSourceProblem(const std::string& path);

// Reads the chosen file as the type the user selected: a JPEG file, or else a bitmap file.
// false, reading nothing, when UploadSourceProblem names a problem.
bool LoadUploadSource(const std::string& path, bool asJpeg, QImage& source);

// The source stretched into its fit on a black 320 x 240 picture, encoded as JPEG of quality 60.
// Nothing when the encoding fails.
std::vector<uint8_t> ComposeUploadPicture(const QImage& source);

} // namespace vexa

/*
 * Prepares a chosen file for upload. It checks the file's status and size without opening it, then
 * loads it as JPEG or bitmap. The picture is stretched into a centred area of a black 320 x 240
 * picture and encoded as JPEG. FitInto320x240 lets the side with more source pixels per target
 * pixel set the scale, and FitSide sizes and centres the other side.
 */
#include "pictures/UploadPicture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "pictures/BmpFile.h"
#include "os/FileSystemPath.h"
#include "pictures/PictureDrawing.h"
#include "pictures/JpegCodec.h"

namespace vexa {
namespace {

constexpr float kPerTargetColumn = 1.0f / kUploadWidth;
constexpr float kPerTargetRow = 1.0f / kUploadHeight;

// The length of a side scaled by 1/scale, rounded half up, and where it sits centred in room.
void FitSide(int length, float scale, int room, int& offset, int& fitted) {
  // Adding 0.5 before truncation rounds half up for these non-negative lengths.
  fitted = static_cast<int>(static_cast<float>(length) / scale + 0.5f);
  // The fitted side is clamped so rounding never exceeds the room.
  if (fitted >= room) {
    fitted = room;
    offset = 0;
  } else {
    offset = (room - fitted) / 2;
  }
}

} // namespace

UploadFit FitInto320x240(int width, int height) {
  // Example: 640 x 360 gives sx 2 and sy 1.5, so the width is 320, the height 360 / 2 = 180 and y
  // = (240 - 180) / 2 = 30.
  const float sx = static_cast<float>(width) * kPerTargetColumn;
  const float sy = static_cast<float>(height) * kPerTargetRow;
  UploadFit fit;
  // A tie goes to the else branch: 640 x 480 gives height 240 and width 320 at x 0.
  if (sx > sy) {
    fit.width = kUploadWidth;
    FitSide(height, sx, kUploadHeight, fit.y, fit.height);
  } else {
    fit.height = kUploadHeight;
    FitSide(width, sy, kUploadWidth, fit.x, fit.width);
  }
  return fit;
}

std::optional<std::string> UploadSourceProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = FileSystemPath(path);
  const fs::file_status status = fs::status(file, error);
  if (error) return error.message();
  if (fs::is_directory(status)) return "is a folder, not a picture file";
  if (!fs::is_regular_file(status)) return "not a regular file";
  // The size is read through the same error_code, so a failure here is also reported in the
  // system's words.
  const uintmax_t size = fs::file_size(file, error);
  if (error) return error.message();
  if (size > kLargestUploadFile)
    return "too large for a picture (" + std::to_string(size) + " bytes)";
  return std::nullopt;
}

bool LoadUploadSource(const std::string& path, bool asJpeg, QImage& source) {
  // The check comes first, so a pipe, device or oversized file is never read.
  if (UploadSourceProblem(path)) return false;
  if (asJpeg) return DecodeJpegFile(source, path);
  // A bitmap that reads but yields no pixels is also a failure.
  return ReadBmp(path, source) && !source.isNull();
}

std::vector<uint8_t> ComposeUploadPicture(const QImage& source) {
  QImage target = BlackPicture(kUploadWidth, kUploadHeight);
  const UploadFit fit = FitInto320x240(source.width(), source.height());
  StretchNearest(target, QRect(fit.x, fit.y, fit.width, fit.height), source);
  std::vector<uint8_t> jpeg;
  // An empty vector is the failure result.
  if (!EncodeJpegBytes(target, jpeg, kUploadJpegQuality)) return {};
  return jpeg;
}

} // namespace vexa

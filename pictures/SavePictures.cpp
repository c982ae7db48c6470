/*
 * Turns cached 320 x 240 bitmaps into JPEG files. Each bitmap is read, encoded, given its zoom
 * code's scale as JFIF density and written over any file of that name. FilesSaveAllReplaces and
 * SaveAllPictures both take the folder from the chosen path with FolderPrefixOf and add
 * PictureName. The files reported as replaced are therefore the ones the save writes.
 */
#include "pictures/SavePictures.h"

#include <filesystem>
#include <system_error>

#include "pictures/CacheFolder.h"
#include "pictures/BmpFile.h"
#include "os/FileBytes.h"
#include "os/Paths.h"
#include "protocol/Packets.h"
#include "pictures/JpegCodec.h"
#include "scale/JpegDensity.h"

namespace vexa {
namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// The folder part of path with its trailing separator ("" for a bare file name).
std::string FolderPrefixOf(const std::string& path) {
  // Both '/' and the native separator count, and the '\0' ends the set for find_last_of. Example:
  // "pics/a.jpg" gives "pics/".
  const char separators[] = {'/', kNativeSeparator, '\0'};
  const size_t last = path.find_last_of(separators);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool WriteBytes(const std::string& bytes, const std::string& path, std::string* error) {
  std::string why;
  // The system's reason from ReplaceFileBytes is appended after the path it concerns.
  if (ReplaceFileBytes(path, bytes, &why)) return true;
  SetError(error, "Cannot write the file " + path + ": " + why);
  return false;
}

} // namespace

PictureScale SavedPictureScale(uint32_t pictureId, const Calibrations& calibrations) {
  // The panel grid is used because the saved pixels are those of the cache bitmap, not of the
  // device picture.
  return ScaleOf(ZoomCodeOf(pictureId), PixelGrid::Panel(), calibrations);
}

bool SaveCachedPictureAsJpeg(const std::string& cacheFile, const std::string& jpegPath, int quality,
                             const PictureScale& scale, std::string* error) {
  QImage cached;
  if (!ReadBmp(cacheFile, cached, error)) return false;
  std::vector<uint8_t> jpeg;
  if (!EncodeJpegBytes(cached, jpeg, quality, error)) return false;
  // The encoded bytes are passed as a string, and only the density in the header changes.
  return WriteBytes(
      JpegWithScale(std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()),
                    scale.micrometresPerPixel),
      jpegPath, error);
}

std::vector<std::string> FilesSaveAllReplaces(const std::vector<uint32_t>& downloadedIds,
                                              const std::string& chosenPath) {
  const std::string folder = FolderPrefixOf(chosenPath);
  std::vector<std::string> replaced;
  for (uint32_t id : downloadedIds) {
    const std::string path = folder + PictureName(id);
    std::error_code error;
    // symlink_status makes a link whose target is gone still count as a file there. The error_code
    // overload makes an unreadable path count as absent instead of throwing.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
      replaced.push_back(path);
  }
  return replaced;
}

bool SaveAllPictures(const std::vector<uint32_t>& downloadedIds, const std::string& cacheFolder,
                     const std::string& chosenPath, const Calibrations& calibrations,
                     std::string* error) {
  const std::string folder = FolderPrefixOf(chosenPath);
  const size_t count = downloadedIds.size();
  for (size_t node = 0; node < count; ++node) {
    const uint32_t key = downloadedIds[node];
    if (SaveCachedPictureAsJpeg(CacheFileName(cacheFolder, PictureNumberOf(key)),
                                folder + PictureName(key), kSaveAllQuality,
                                SavedPictureScale(key, calibrations), error))
      continue;
    std::string notSaved;
    // Names the failing picture and each one after it, comma-separated. With ids A, B, C failing
    // at B, the list is "B, C".
    for (size_t rest = node; rest < count; ++rest)
      notSaved += (rest == node ? "" : ", ") + PictureName(downloadedIds[rest]);
    // The list is appended after the error text that the failed save already set.
    if (error) *error += "\nThese pictures were not saved: " + notSaved;
    return false;
  }
  return true;
}

} // namespace vexa

/*
 * Writes downloaded pictures as JPEG files. Each is first loaded from its cache bitmap, then
 * encoded into a memory stream, then written over any file of the target name, and the first step
 * that fails ends the save with its error. SaveAllPictures repeats this in buffer order into the
 * folder of the chosen path.
 */
#include "library/SavePictures.h"

#include "library/CacheFolder.h"
#include "platform/Bitmap.h"
#include "platform/FileBytes.h"
#include "platform/MemoryStream.h"
#include "platform/Paths.h"
#include "protocol/Packets.h"
#include "render/JpegCodec.h"

namespace vexa {
namespace {

void SetError(std::string* error, const std::string& text) {
  // A null error pointer means the caller does not want the text.
  if (error) *error = text;
}

// The folder part of path with its trailing separator ("" for a bare file name).
std::string FolderPrefixOf(const std::string& path) {
  // Null-terminated so that find_last_of takes both characters as separators, for example
  // "shots/a.jpg" gives "shots/".
  const char separators[] = {'/', kNativeSeparator, '\0'};
  const size_t last = path.find_last_of(separators);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool WriteStream(const TMemoryStream& stream, const std::string& path, std::string* error) {
  const std::string bytes(reinterpret_cast<const char*>(stream.Data()), stream.Size());
  // The error is a fixed text naming the path, not the system's reason.
  if (ReplaceFileBytes(path, bytes)) return true;
  SetError(error, "Cannot write the file " + path);
  return false;
}

} // namespace

bool SaveCachedPictureAsJpeg(const std::string& cacheFile, const std::string& jpegPath, int quality,
                             std::string* error) {
  TBitmap cached;
  // Each step sets *error itself when it fails, and its failure ends the save.
  if (!cached.LoadFromFile(cacheFile, error)) return false;
  TMemoryStream jpeg;
  if (!EncodeJpegStream(cached, jpeg, quality, error)) return false;
  return WriteStream(jpeg, jpegPath, error);
}

bool SaveAllPictures(const ImageBuffer& downloaded, const std::string& cacheFolder,
                     const std::string& chosenPath, std::string* error) {
  const std::string folder = FolderPrefixOf(chosenPath);
  const int count = static_cast<int>(downloaded.Count());
  for (int node = 0; node < count; ++node) {
    const uint32_t key = downloaded.KeyAt(node);
    // The cache file is found by the picture number, and the output is named by PictureName of the
    // full key.
    if (!SaveCachedPictureAsJpeg(CacheFileName(cacheFolder, PictureNumberOf(key)),
                                 folder + PictureName(key), kSaveAllQuality, error))
      return false;
  }
  return true;
}

} // namespace vexa

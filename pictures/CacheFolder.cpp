/*
 * Builds the cache's path names: the profile folder, the temp_pic folder under it, and the bitmap
 * names inside that folder. Writers, readers and deleters all call these functions, so each file
 * is spelled the same way everywhere.
 */
#include "pictures/CacheFolder.h"

#include "os/Environment.h"
#include "os/Paths.h"
#include "os/UserFolders.h"
#include "protocol/Packets.h"

namespace vexa {

std::string CacheProfileFolder() { return CacheBaseFolder(); }

std::string CacheFolderUnder(const std::string& profileFolder) {
  // NativePath converts the separators, so the folder name ends with the platform's separator and
  // file names can be appended to it directly.
  return profileFolder + NativePath("\\temp_pic\\");
}

std::string CacheFileName(const std::string& cacheFolder, uint32_t pictureNumber) {
  return cacheFolder + std::to_string(PictureNumberOf(pictureNumber)) + ".bmp";
}

std::string SnapshotFileName(const std::string& cacheFolder) {
  return cacheFolder + "snapshot.bmp";
}

void DeleteCachedPictures(const std::string& cacheFolder, const std::vector<uint32_t>& pictureIds) {
  for (const uint32_t id : pictureIds)
    DeleteFileIfExists(CacheFileName(cacheFolder, PictureNumberOf(id)));
}

} // namespace vexa

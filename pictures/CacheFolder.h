#pragma once
// The cache folder: one 320 x 240 display bitmap per downloaded picture, named by its number.
#include <cstdint>
#include <string>

#include <vector>

namespace vexa {

// The user's profile folder (USERPROFILE, copied unchanged, when it is set, not empty and at most
// 255 characters long; otherwise the program's own cache folder, see CacheBaseFolder); empty
// when there is neither.
std::string CacheProfileFolder();
// profileFolder + "\temp_pic\", with native separators; it ends with the separator.
std::string CacheFolderUnder(const std::string& profileFolder);
// cacheFolder + the decimal PictureNumber without leading zeros + ".bmp". One spelling for
// writers, readers and deleters alike.
std::string CacheFileName(const std::string& cacheFolder, uint32_t pictureNumber);
// The bitmap a snapshot is rendered through on its way to a JPEG file: cacheFolder +
// "snapshot.bmp", a name no picture's cache file can have.
std::string SnapshotFileName(const std::string& cacheFolder);
// Deletes the cache file of each picture; missing files are skipped.
void DeleteCachedPictures(const std::string& cacheFolder, const std::vector<uint32_t>& pictureIds);

} // namespace vexa

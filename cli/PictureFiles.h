#pragma once
// The files vexa-cli writes: DIR/00000001.jpg, ..., each the device's own JPEG bytes; the
// snapshot file (render/UploadPicture checks the picture to upload). Each check says why a path
// cannot be used, in the system's words, before anything reaches the device.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/FolderRecord.h"
#include "protocol/PictureTable.h"

namespace vexa::cli {

using Problem = std::optional<std::string>;

std::string PicturePath(const std::string& folder, uint32_t pictureId);
// Where a picture's bytes came from, as the folder's record (FolderRecord.h) notes it.
std::string PictureSource(uint32_t pictureId);
// The folder's record says vexa wrote the picture's file there, of the size the device lists,
// and the file is unchanged since.
bool HoldsPicture(const FolderRecord& record, const PictureEntry& entry);
// Makes the folder when it is missing and tries a file in it; why it cannot be written into,
// or nothing when it can.
Problem PrepareFolder(const std::string& folder);
// A file can be written at path: its folder exists and takes files, and path is no folder.
Problem CheckFileToWrite(const std::string& path);

enum class Existing { None, Same, Different };
// What path holds compared with bytes.
Existing CompareWithFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes the bytes whole or not at all: a temporary file beside path, renamed over it.
Problem WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace vexa::cli

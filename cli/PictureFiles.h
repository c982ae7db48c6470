#pragma once
// The files vexa-cli downloads into: DIR/00000001.jpg, ..., each the device's own JPEG bytes.
#include <optional>
#include <string>
#include <vector>

#include "protocol/PictureTable.h"

namespace vexa::cli {

std::string PicturePath(const std::string& folder, uint32_t pictureId);
// The folder already holds the picture's file with the size the device lists.
bool HoldsPicture(const std::string& folder, const PictureEntry& entry);
// Makes the folder when it is missing; why it cannot be used, or nothing when it can.
std::optional<std::string> PrepareFolder(const std::string& folder);
// Writes the bytes whole or not at all: a temporary file beside path, renamed over it.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace vexa::cli

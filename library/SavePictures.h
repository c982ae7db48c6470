#pragma once
// Saving downloaded pictures as JPEG files: each is read back from its cache bitmap, so it is
// the zoom-corrected 320 x 240 view without ruler or magnification label.
#include <cstdint>
#include <string>

#include "protocol/ImageBuffer.h"
#include "protocol/PictureTable.h"

namespace vexa {

constexpr int kSaveOneQuality = 60;
constexpr int kSaveAllQuality = 90;

// Loads the cache bitmap, encodes it as a JPEG of the quality and writes it to jpegPath,
// replacing a file of that name. false with the read, coding or write error in *error.
bool SaveCachedPictureAsJpeg(const std::string& cacheFile, const std::string& jpegPath, int quality,
                             std::string* error = nullptr);

// Saves every downloaded picture, in list order, into the folder of chosenPath under its own
// PictureName (the file name in chosenPath is not used). Stops at the first picture that
// fails, with its error in *error; the files written before it stay.
bool SaveAllPictures(const ImageBuffer& downloaded, const std::string& cacheFolder,
                     const std::string& chosenPath, std::string* error = nullptr);

} // namespace vexa

#pragma once
// Saving downloaded pictures as JPEG files: each is read back from its cache bitmap, so it is
// the zoom-corrected 320 x 240 view without ruler or magnification label. Each carries the scale
// of those pixels (the ruler's, or the user's calibration of its zoom code) as its JFIF density
// in pixels per centimetre, set in the encoded bytes without touching the pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "scale/Calibrations.h"
#include "scale/PictureScale.h"
#include "protocol/PictureTable.h"

namespace vexa {

constexpr int kSaveOneQuality = 60;
constexpr int kSaveAllQuality = 90;

// The scale of a saved picture's pixels, those of its cache bitmap (the panel's), by the zoom
// code of pictureId.
PictureScale SavedPictureScale(uint32_t pictureId, const Calibrations& calibrations);

// Loads the cache bitmap, encodes it as a JPEG of the quality with scale as its density (none
// when the scale is not known or does not fit, see JpegDensity.h) and writes it to jpegPath,
// replacing a file of that name. false with the read, coding or write error in *error (a write
// error names the file and the system's reason).
bool SaveCachedPictureAsJpeg(const std::string& cacheFile, const std::string& jpegPath, int quality,
                             const PictureScale& scale, std::string* error = nullptr);

// The files that SaveAllPictures would replace, in list order.
std::vector<std::string> FilesSaveAllReplaces(const std::vector<uint32_t>& downloadedIds,
                                              const std::string& chosenPath);

// Saves every downloaded picture (downloadedIds, in list order), into the folder of chosenPath
// under its own PictureName (the file name in chosenPath is not used), each with its
// SavedPictureScale. Stops at the first picture that fails, with *error naming its file and why
// (the system's words: a full disk is "No space left on device") and then every picture not saved,
// that one and those after it; the files written before it stay.
bool SaveAllPictures(const std::vector<uint32_t>& downloadedIds, const std::string& cacheFolder,
                     const std::string& chosenPath, const Calibrations& calibrations,
                     std::string* error = nullptr);

} // namespace vexa

#pragma once
// JPEG bytes of a picture as the microscope keeps and sends it: small enough for one picture
// block (65527 bytes); the quality is lowered until it fits.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexa::sim {

constexpr size_t kMaxBlockPictureBytes = 65527;

constexpr int kDevicePictureQuality = 85;

// Encoded at quality (at most 100), or lower until it fits; empty when it cannot be encoded.
std::vector<uint8_t> EncodeDevicePicture(const QImage& image, int quality = kDevicePictureQuality);

} // namespace vexa::sim

#pragma once
// A picture from the device is written only when it is whole: its markers hold
// (protocol/WholeJpeg) and, where vexa-cli is built with the decoder (render/), its data decode
// into every block of its pixels.
#include <cstdint>
#include <vector>

namespace vexa::cli {

bool IsWholePicture(const std::vector<uint8_t>& jpeg);

} // namespace vexa::cli

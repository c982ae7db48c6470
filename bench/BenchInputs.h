#pragma once
// Inputs shared by the benchmarks: JPEG pictures as the microscope sends them and byte streams
// of device packets.
#include <cstdint>
#include <vector>

namespace vexa::bench {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPieceSize = 4096;

// A specimen picture of this size, JPEG-coded as the device keeps it. Same bytes on every call.
const Bytes& SpecimenJpeg(int width, int height);
// A specimen JPEG of about targetBytes (within a few percent), 320 x 240.
Bytes SpecimenJpegOfSize(uint32_t targetBytes);
// count PictureData packets carrying jpeg, ids 1..count, back to back.
Bytes PictureDataStream(const Bytes& jpeg, uint32_t count);
// Random bytes in which no header of a known packet occurs.
Bytes Garbage(uint32_t size);

} // namespace vexa::bench

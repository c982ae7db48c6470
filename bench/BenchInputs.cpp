/*
 * Makes the benchmark inputs from the simulator: specimen pictures rendered with a fixed seed and
 * JPEG-coded, streams of PictureData packets, and random filler. Because the seed is fixed, every
 * input is the same from run to run, so benchmark results stay comparable.
 */
#include "bench/BenchInputs.h"

#include <map>
#include <random>
#include <utility>

#include "protocol/Packets.h"
#include "sim/DevicePackets.h"
#include "sim/JpegPicture.h"
#include "sim/SlideSample.h"

namespace vexa::bench {

namespace {

constexpr uint32_t kSeed = 7;

bool IsPacketCode(uint8_t byte) {
  for (PacketCode code :
       {PacketCode::Probe, PacketCode::PictureList, PacketCode::PictureData, PacketCode::ProbeAck,
        PacketCode::MemoryFull, PacketCode::Ack, PacketCode::DiscardBlock}) {
    if (byte == static_cast<uint8_t>(code)) return true;
  }
  return false;
}

Bytes EncodeView(const sim::SpecimenView& view, int width, int height) {
  return sim::EncodeDevicePicture(sim::RenderSpecimen(kSeed, view, width, height));
}

} // namespace

const Bytes& SpecimenJpeg(int width, int height) {
  // Cached per size for the life of the program. try_emplace adds an empty entry only on the first
  // call, which is then filled, so later calls return the same bytes without encoding again.
  static std::map<std::pair<int, int>, Bytes> made;
  auto [it, fresh] = made.try_emplace({width, height});
  if (fresh) it->second = EncodeView(sim::SpecimenView{}, width, height);
  return it->second;
}

// Moves the view's centre until the picture is as big as asked: detail grows with the zoom.
Bytes SpecimenJpegOfSize(uint32_t targetBytes) {
  Bytes best;
  // Tries up to 16 zooms × 8 centres and keeps the closest size. It returns early once within 5%:
  // for 20000 bytes, a distance under 1000.
  for (uint8_t zoom = 0; zoom < 16; ++zoom) {
    for (int step = 0; step < 8; ++step) {
      sim::SpecimenView view{step * 37.0, step * 23.0, zoom};
      Bytes jpeg = EncodeView(view, 320, 240);
      auto distance = [&](const Bytes& b) {
        return b.size() > targetBytes ? b.size() - targetBytes : targetBytes - b.size();
      };
      if (best.empty() || distance(jpeg) < distance(best)) best = std::move(jpeg);
      if (distance(best) * 20 < targetBytes) return best;
    }
  }
  return best;
}

Bytes PictureDataStream(const Bytes& jpeg, uint32_t count) {
  Bytes stream;
  // Ids start at 1, and each packet is appended whole, so the stream holds count packets with the
  // same payload.
  for (uint32_t id = 1; id <= count; ++id) {
    const Bytes packet = sim::PictureDataPacket(MakePictureId(id, 0), jpeg);
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return stream;
}

Bytes Garbage(uint32_t size) {
  // Reseeded with the same constant on every call, so equal sizes give equal bytes.
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes garbage(size);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(byte(random));
  for (size_t i = 0; i + 1 < garbage.size(); ++i) {
    // Where a start byte is followed by a known packet code, the code byte is set to 0, breaking
    // that header.
    if (garbage[i] == kStartByte && IsPacketCode(garbage[i + 1])) garbage[i + 1] = 0;
  }
  return garbage;
}

} // namespace vexa::bench

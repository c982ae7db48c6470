/*
 * Sends an encoded picture to the device. SendPaced writes the UploadPicture header carrying the
 * size and pauses, then writes the bytes in chunks of at most kUploadChunkSize with a pause after
 * each. It ends at the first short write or at a stop.
 */
#include "protocol/UploadSending.h"

#include <algorithm>

#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"
#include "serial/SerialPort.h"

namespace vexa {
namespace {

bool WriteChunk(SerialPort& port, const uint8_t* bytes, size_t count) {
  const auto wanted = static_cast<int32_t>(count);
  return port.Write(bytes, wanted) == wanted;
}

} // namespace

UploadOutcome SendPaced(SerialPort& port, const uint8_t* bytes, size_t size,
                        const UploadPacing& pacing) {
  if (!WritePacket(port, PacketCode::UploadPicture, static_cast<uint16_t>(size)))
    return UploadOutcome::WriteFailed;
  if (!pacing.sleep(timing::kUploadHeaderPauseMs)) return UploadOutcome::Stopped;
  if (pacing.deviceMemoryFull.load()) return UploadOutcome::MemoryFull;
  pacing.progress(0);
  size_t sent = 0;
  int shown = 0;
  while (sent < size) {
    const size_t count = std::min(kUploadChunkSize, size - sent);
    if (!WriteChunk(port, bytes + sent, count)) return UploadOutcome::WriteFailed;
    sent += count;
    // The percentage truncates: 40 of 4000 bytes gives 1, so progress is called only when the
    // whole percent changes, and 100 only after the last chunk.
    const int percent = static_cast<int>(sent * 100 / size);
    if (percent != shown) {
      shown = percent;
      pacing.progress(percent);
    }
    if (!pacing.sleep(timing::kUploadChunkPauseMs)) return UploadOutcome::Stopped;
  }
  return UploadOutcome::Sent;
}

} // namespace vexa

/*
 * Prepares a picture and sends it to the device. LoadUploadSource reads the chosen file, and
 * ComposeUploadPicture letterboxes it with FitInto320x240 onto a black 320 x 240 bitmap and
 * encodes that as JPEG. SendPaced then writes the JPEG after an UploadPicture header, chunk by
 * chunk with pauses, ending early on a short write, the stop or the memory-full flag.
 */
#include "protocol/UploadPicture.h"

#include <algorithm>

#include "protocol/HostPackets.h"
#include "render/JpegCodec.h"
#include "serial/SerialPort.h"

namespace vexa {
namespace {

constexpr float kPerTargetColumn = 1.0f / kUploadWidth;
constexpr float kPerTargetRow = 1.0f / kUploadHeight;

// The length of a side scaled by 1/scale, rounded half up, and where it sits centred in room.
void FitSide(int length, float scale, int room, int& offset, int& fitted) {
  // Example: side 360 at scale 2.0 gives 180 + 0.5 = 180.5, truncated to 180; in room 240 it sits
  // at offset 30.
  fitted = static_cast<int>(static_cast<float>(length) / scale + 0.5f);
  // A fitted side that rounds up to room or past it is clamped, so it never leaves the picture.
  if (fitted >= room) {
    fitted = room;
    offset = 0;
  } else {
    offset = (room - fitted) / 2;
  }
}

bool WriteChunk(SerialPort& port, const uint8_t* bytes, size_t count) {
  const auto wanted = static_cast<int32_t>(count);
  return port.Write(bytes, wanted) == wanted;
}

} // namespace

UploadFit FitInto320x240(int width, int height) {
  const float sx = static_cast<float>(width) * kPerTargetColumn;
  const float sy = static_cast<float>(height) * kPerTargetRow;
  UploadFit fit;
  // The side with the larger ratio fills its target side. Example: 640 x 360 gives sx 2.0 against
  // sy 1.5, so width 320 and height 180 at y 30; 240 x 480 gives height 240 and width 120 at x
  // 100. Equal ratios take the else branch.
  if (sx > sy) {
    fit.width = kUploadWidth;
    FitSide(height, sx, kUploadHeight, fit.y, fit.height);
  } else {
    fit.height = kUploadHeight;
    FitSide(width, sy, kUploadWidth, fit.x, fit.width);
  }
  return fit;
}

bool LoadUploadSource(const FileDialogResult& choice, TBitmap& source) {
  constexpr int kJpegFilter = 1;
  if (choice.filterIndex == kJpegFilter) return DecodeJpegFile(source, choice.path);
  return source.LoadFromFile(choice.path) && !source.Empty();
}

TMemoryStream ComposeUploadPicture(const TBitmap& source) {
  TBitmap target(kUploadWidth, kUploadHeight);
  target.Canvas().brushColor = clBlack;
  // The black fill stays visible as bars outside the fitted rectangle.
  target.Canvas().FillRect({0, 0, kUploadWidth, kUploadHeight});
  const UploadFit fit = FitInto320x240(source.Width(), source.Height());
  target.Canvas().StretchDraw({fit.x, fit.y, fit.x + fit.width, fit.y + fit.height}, source);
  TMemoryStream stream;
  // An empty stream is how the caller learns that encoding failed.
  if (!EncodeJpegStream(target, stream, kUploadJpegQuality)) stream.Clear();
  return stream;
}

UploadOutcome SendPaced(SerialPort& port, const uint8_t* bytes, size_t size,
                        const UploadPacing& pacing) {
  if (!WritePacket(port, PacketCode::UploadPicture, static_cast<uint16_t>(size)))
    return UploadOutcome::WriteFailed;
  if (!pacing.sleep(kUploadHeaderPauseMs)) return UploadOutcome::Stopped;
  // The flag is read only here, after the header pause; a memory-full report that comes during the
  // chunks does not end the loop.
  if (pacing.deviceMemoryFull.load()) return UploadOutcome::MemoryFull;
  pacing.progress(0);
  size_t sent = 0;
  int shown = 0;
  while (sent < size) {
    const size_t count = std::min(kUploadChunkSize, size - sent);
    if (!WriteChunk(port, bytes + sent, count)) return UploadOutcome::WriteFailed;
    sent += count;
    const int percent = static_cast<int>(sent * 100 / size);
    if (percent != shown) {
      shown = percent;
      pacing.progress(percent);
    }
    if (!pacing.sleep(kUploadChunkPauseMs)) return UploadOutcome::Stopped;
  }
  return UploadOutcome::Sent;
}

} // namespace vexa

#pragma once
// The pieces of the upload: reading the chosen file, fitting it into the device's 320 x 240
// picture, and sending the encoded picture paced in 32-byte chunks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "platform/MemoryStream.h"

namespace vexa {

class SerialPort;

constexpr int kUploadWidth = 320;
constexpr int kUploadHeight = 240;
constexpr int kUploadJpegQuality = 60;
constexpr size_t kUploadMaxSize = 65534;
constexpr size_t kUploadChunkSize = 32;
constexpr int kUploadHeaderPauseMs = 100;
constexpr int kUploadChunkPauseMs = 20;

// Where the source lands in the 320 x 240 picture, its aspect ratio kept.
struct UploadFit {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const UploadFit&) const = default;
};

UploadFit FitInto320x240(int width, int height);

// Reads the chosen file as the dialog's selected type: filter 1 JPEG, any other a bitmap file.
bool LoadUploadSource(const FileDialogResult& choice, TBitmap& source);

// The source stretched into its fit on a black 320 x 240 picture, encoded as JPEG of quality 60.
// An empty stream when the encoding fails.
TMemoryStream ComposeUploadPicture(const TBitmap& source);

struct UploadPacing {
  const std::atomic<bool>& deviceMemoryFull;
  // Stop-aware sleep: false once the thread is stopping.
  std::function<bool(int ms)> sleep;
  std::function<void(int percent)> progress;
};

enum class UploadOutcome { Sent, MemoryFull, WriteFailed, Stopped };

// Writes the UploadPicture header with the size, waits, and unless the device has reported its
// memory full, writes the bytes in chunks of 32 (one write each) with a pause after every chunk,
// reporting the bar from 0 to the percentage sent. Ends at the first write that does not take
// all its bytes, the header's included.
UploadOutcome SendPaced(SerialPort& port, const uint8_t* bytes, size_t size,
                        const UploadPacing& pacing);

} // namespace vexa

#pragma once
// Sending a picture to the device: the UploadPicture header, a pause, then the bytes in paced
// chunks of 32.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vexa {

class SerialPort;

constexpr size_t kUploadMaxSize = 65534;
constexpr size_t kUploadChunkSize = 32;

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

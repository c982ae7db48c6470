/*
 * Writes a buffer completely to a non-blocking descriptor, polling for writability between partial
 * writes and giving up after stallMs without progress.
 */
#include "os/DescriptorWrite.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace vexa {
namespace {

constexpr int kPollSliceMs = 50;

} // namespace

int WriteAllWithin(int fd, const uint8_t* bytes, int count, int stallMs) {
  if (fd < 0 || count < 0) return -1;
  using Clock = std::chrono::steady_clock;
  int done = 0;
  // The stall clock restarts after each partial write, so a slow but moving queue never times out.
  auto lastProgress = Clock::now();
  while (done < count) {
    const ssize_t n = write(fd, bytes + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += static_cast<int>(n);
      lastProgress = Clock::now();
      continue;
    }
    // EAGAIN, EINTR or a zero-byte write lead to a poll of up to kPollSliceMs for the descriptor
    // to become writable.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return -1;
    const auto stalled =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastProgress);
    if (stalled.count() > stallMs) return -1;
    pollfd entry{fd, POLLOUT, 0};
    if (poll(&entry, 1, kPollSliceMs) < 0 && errno != EINTR) return -1;
  }
  return done;
}

} // namespace vexa

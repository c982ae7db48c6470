#pragma once
// The host's end of a simulated microscope's port, opened with plain POSIX calls, raw, with
// reads that wait up to a deadline and a reader of whole device packets.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/WaitUntil.h"

namespace vexa::sim::test {

using Bytes = std::vector<uint8_t>;

class HostEnd {
public:
  explicit HostEnd(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios settings{};
    tcgetattr(fd_, &settings);
    cfmakeraw(&settings);
    tcsetattr(fd_, TCSANOW, &settings);
  }
  ~HostEnd() {
    if (fd_ >= 0) close(fd_);
  }
  HostEnd(const HostEnd&) = delete;
  HostEnd& operator=(const HostEnd&) = delete;

  bool Ok() const { return fd_ >= 0; }

  // false when the port refuses the bytes (the device was unplugged).
  bool Send(const Bytes& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      else poll(nullptr, 0, 5);
    }
    return true;
  }

  // Reads until count bytes are in or the limit has passed; returns what came. With a short
  // limit and nothing expected: the check that nothing comes.
  Bytes Read(size_t count, std::chrono::milliseconds limit = ::vexa::test::kPatience) const {
    Bytes bytes;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (bytes.size() < count) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) break;
      pollfd entry{fd_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left)) <= 0) continue;
      uint8_t chunk[4096];
      size_t want = count - bytes.size() < sizeof chunk ? count - bytes.size() : sizeof chunk;
      ssize_t n = read(fd_, chunk, want);
      if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
  }

  // One device packet, header and payload, as the host takes it; empty on time-out.
  Bytes ReadPacket(std::chrono::milliseconds limit = ::vexa::test::kPatience) const {
    Bytes packet = Read(4, limit);
    if (packet.size() < 4) return {};
    size_t param = packet[2] | packet[3] << 8;
    size_t payload = 0;
    switch (packet[1]) {
      case 0x31:
      case 0x91:
      case 0xA1: payload = 1; break; // a notice's filler byte
      case 0x82: payload = param + 1; break;
      case 0x83: payload = param; break;
      case 0xA2: payload = 4; break;
      case 0xFE: payload = param; break;
      default: break;
    }
    Bytes rest = Read(payload, limit);
    packet.insert(packet.end(), rest.begin(), rest.end());
    return packet;
  }

private:
  int fd_ = -1;
};

inline uint32_t U32At(const Bytes& bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

} // namespace vexa::sim::test

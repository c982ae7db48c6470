#pragma once
// Collects the raw bytes of one uploaded picture after its UploadPicture header. A refused upload
// still takes (and drops) the bytes that were announced, unless the host heeded the refusal: when
// the first byte after the header starts a packet, it is the host's next command. An upload whose
// bytes stop coming for longer than its gap limit is abandoned, so the following commands are
// read as commands again.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/HostFramer.h"

namespace vexa::sim {

class UploadReceiver {
public:
  using Clock = std::chrono::steady_clock;

  void Begin(size_t length, bool accept, std::chrono::milliseconds gapLimit, Clock::time_point now);
  bool Active() const { return remaining_ > 0; }
  // Bytes of the current upload taken so far.
  size_t Received() const { return received_; }
  // Gives the current upload up: what follows is read as commands again.
  void Abandon() {
    remaining_ = 0;
    accept_ = false;
  }
  // Takes the upload's share of the held bytes. Returns the whole picture once the last byte of
  // an accepted upload is in.
  std::optional<std::vector<uint8_t>> Continue(HostFramer& framer, Clock::time_point now);

private:
  size_t remaining_ = 0;
  size_t received_ = 0;
  bool started_ = false;
  bool accept_ = false;
  std::chrono::milliseconds gapLimit_{0};
  Clock::time_point lastByte_;
  std::vector<uint8_t> data_;
};

} // namespace vexa::sim

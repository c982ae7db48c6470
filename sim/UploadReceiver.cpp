/*
 * Begin arms one upload, and Continue, called as bytes arrive, moves up to the remaining count out
 * of the framer until the announced length is in or the upload ends early.
 */
#include "sim/UploadReceiver.h"

namespace vexa::sim {

void UploadReceiver::Begin(size_t length, bool accept, std::chrono::milliseconds gapLimit,
                           Clock::time_point now) {
  remaining_ = length;
  accept_ = accept;
  gapLimit_ = gapLimit;
  lastByte_ = now;
  started_ = false;
  received_ = 0;
  data_.clear();
}

std::optional<std::vector<uint8_t>> UploadReceiver::Continue(HostFramer& framer,
                                                             Clock::time_point now) {
  if (!Active()) return std::nullopt;
  // Checked only before any byte is taken: a packet start there means the host heeded the refusal,
  // so nothing is consumed.
  if (!accept_ && !started_ && framer.AtPacketStart()) {
    remaining_ = 0;
    return std::nullopt;
  }
  std::vector<uint8_t> taken = framer.TakeRaw(remaining_);
  if (!taken.empty()) {
    started_ = true;
    lastByte_ = now;
    remaining_ -= taken.size();
    received_ += taken.size();
    if (accept_) data_.insert(data_.end(), taken.begin(), taken.end());
  } else if (now - lastByte_ > gapLimit_) {
    remaining_ = 0;
    accept_ = false;
  }
  if (remaining_ > 0 || !accept_) return std::nullopt;
  accept_ = false;
  return std::move(data_);
}

} // namespace vexa::sim

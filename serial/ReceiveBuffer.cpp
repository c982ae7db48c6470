#include "serial/ReceiveBuffer.h"

#include <cstring>

namespace vexa {

namespace {

// Moves position forward by n within the ring's storage.
uint32_t Advance(uint32_t position, uint32_t n) {
  return (position + n) % ReceiveBuffer::kStorage;
}

} // namespace

void ReceiveBuffer::Clear() {
  writeIndex_ = 0;
  readIndex_ = 0;
  count_.store(0, std::memory_order_release);
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t ReceiveBuffer::Append(const uint8_t* source, uint32_t n) {
  uint32_t held = Count();
  if (n > kCapacity - held) return 0;
  if (n == 0) return 0;  // nothing to copy (a source of nothing may be no pointer at all)
  uint32_t untilEnd = kStorage - writeIndex_;
  if (n <= untilEnd) {
    std::memcpy(data_.data() + writeIndex_, source, n);
  } else {
    std::memcpy(data_.data() + writeIndex_, source, untilEnd);
    std::memcpy(data_.data(), source + untilEnd, n - untilEnd);
  }
  writeIndex_ = Advance(writeIndex_, n);
  count_.store(held + n, std::memory_order_release);
  return n;
}

void ReceiveBuffer::CopyOut(uint8_t* destination, uint32_t n) const {
  if (n == 0) return;
  uint32_t untilEnd = kStorage - readIndex_;
  if (n <= untilEnd) {
    std::memcpy(destination, data_.data() + readIndex_, n);
  } else {
    std::memcpy(destination, data_.data() + readIndex_, untilEnd);
    std::memcpy(destination + untilEnd, data_.data(), n - untilEnd);
  }
}

uint32_t ReceiveBuffer::Read(uint8_t* destination, uint32_t n) {
  uint32_t held = Count();
  if (n > held) return 0;
  CopyOut(destination, n);
  readIndex_ = Advance(readIndex_, n);
  count_.store(held - n, std::memory_order_release);
  return n;
}

uint32_t ReceiveBuffer::Peek(uint8_t* destination, uint32_t n) const {
  if (n > Count()) return 0;
  CopyOut(destination, n);
  return n;
}

void ReceiveBuffer::Skip(uint32_t n) {
  uint32_t held = Count();
  if (n >= held) {
    Clear();
    return;
  }
  readIndex_ = Advance(readIndex_, n);
  count_.store(held - n, std::memory_order_release);
}

} // namespace vexa

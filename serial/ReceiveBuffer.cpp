/*
 * Implements the ring. Append copies at writeIndex_, reads start at readIndex_, and count_ holds
 * the bytes between them. Reads and peeks go through ForEachPiece, which splits a span crossing
 * the storage end into two pieces. Consume then moves readIndex_ and publishes the new count.
 */
#include "serial/ReceiveBuffer.h"

#include <cstring>

namespace vexa {

namespace {

// Moves position forward by n within the ring's storage.
uint32_t Advance(uint32_t position, uint32_t n) { return (position + n) % ReceiveBuffer::kStorage; }

} // namespace

void ReceiveBuffer::Clear() {
  writeIndex_ = 0;
  readIndex_ = 0;
  count_.store(0, std::memory_order_release);
  // Bumping the generation tells a reader waiting for more bytes that what it waited on was
  // dropped.
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t ReceiveBuffer::Append(const uint8_t* source, uint32_t n) {
  uint32_t held = Count();
  // Refuses the whole append when room is short: with 131000 held there is room for 71, so 100
  // bytes give 0 and nothing is copied. Written as a subtraction so that held + n cannot overflow.
  if (n > kCapacity - held) return 0;
  if (n == 0) return 0; // nothing to copy (a source of nothing may be no pointer at all)
  // Wrap example: writeIndex_ 131070 and n 5 give untilEnd 2, so 2 bytes go at the end and 3 at
  // the start, and writeIndex_ becomes 3.
  uint32_t untilEnd = kStorage - writeIndex_;
  if (n <= untilEnd) {
    std::memcpy(data_.data() + writeIndex_, source, n);
  } else {
    std::memcpy(data_.data() + writeIndex_, source, untilEnd);
    std::memcpy(data_.data(), source + untilEnd, n - untilEnd);
  }
  writeIndex_ = Advance(writeIndex_, n);
  // The count is published with release after the copy, so a Count seen by acquire covers bytes
  // already in place.
  count_.store(held + n, std::memory_order_release);
  return n;
}

template <typename Take>
void ReceiveBuffer::ForEachPiece(uint32_t offset, uint32_t n, Take take) const {
  if (n == 0) return;
  const uint32_t start = Advance(readIndex_, offset);
  const uint32_t untilEnd = kStorage - start;
  if (n <= untilEnd) {
    take(data_.data() + start, n);
  } else {
    take(data_.data() + start, untilEnd);
    take(data_.data(), n - untilEnd);
  }
}

void ReceiveBuffer::CopyOut(uint8_t* destination, uint32_t n, uint32_t offset) const {
  ForEachPiece(offset, n, [&destination](const uint8_t* piece, uint32_t count) {
    std::memcpy(destination, piece, count);
    destination += count;
  });
}

void ReceiveBuffer::Consume(uint32_t held, uint32_t n) {
  readIndex_ = Advance(readIndex_, n);
  // held is the count the caller read before copying, so the new count is held minus the bytes
  // taken.
  count_.store(held - n, std::memory_order_release);
}

uint32_t ReceiveBuffer::Read(uint8_t* destination, uint32_t n) {
  const uint32_t held = Count();
  if (n > held) return 0;
  CopyOut(destination, n, 0);
  Consume(held, n);
  return n;
}

uint32_t ReceiveBuffer::ReadAppend(std::vector<uint8_t>& out, uint32_t n) {
  const uint32_t held = Count();
  if (n > held) return 0;
  out.reserve(out.size() + n);
  ForEachPiece(0, n, [&out](const uint8_t* piece, uint32_t count) {
    out.insert(out.end(), piece, piece + count);
  });
  Consume(held, n);
  return n;
}

uint32_t ReceiveBuffer::Peek(uint8_t* destination, uint32_t n, uint32_t offset) const {
  // Checks offset first so that Count() - offset cannot wrap below zero.
  if (offset > Count() || n > Count() - offset) return 0;
  CopyOut(destination, n, offset);
  return n;
}

void ReceiveBuffer::Skip(uint32_t n) {
  uint32_t held = Count();
  // Skipping all held bytes or more resets the ring through Clear, which also bumps the
  // generation, instead of refusing.
  if (n >= held) {
    Clear();
    return;
  }
  Consume(held, n);
}

} // namespace vexa

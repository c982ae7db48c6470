#pragma once
// ReceiveBuffer: the byte ring between the serial pump (window thread) and the reply parser.
// 131072 bytes of storage, at most 131071 held; every operation is all-or-nothing.
// The caller holds ReceiveLock around every operation but Count, which is atomic.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vexa {

class ReceiveBuffer {
public:
  static constexpr uint32_t kStorage = 0x20000;
  static constexpr uint32_t kCapacity = kStorage - 1;

  void Clear();
  uint32_t Append(const uint8_t* source, uint32_t n); // n, or 0 when refused
  uint32_t Read(uint8_t* destination, uint32_t n);    // n, or 0 when refused
  // Read, appending to out (one copy, however the bytes lie in the ring).
  uint32_t ReadAppend(std::vector<uint8_t>& out, uint32_t n);
  // The n bytes that follow the first offset held ones, left where they are.
  uint32_t Peek(uint8_t* destination, uint32_t n, uint32_t offset = 0) const;
  void Skip(uint32_t n);
  uint32_t Count() const { return count_.load(std::memory_order_acquire); }
  // Counts the clears: a reader waiting for more bytes learns that what it waited on is gone.
  uint32_t Generation() const { return generation_.load(std::memory_order_acquire); }
  uint32_t WriteIndex() const { return writeIndex_; }
  uint32_t ReadIndex() const { return readIndex_; }

private:
  // Calls take(bytes, count) for the one or two pieces of the n bytes offset bytes after the
  // read index.
  template <typename Take>
  void ForEachPiece(uint32_t offset, uint32_t n, Take take) const;
  void CopyOut(uint8_t* destination, uint32_t n, uint32_t offset) const;
  void Consume(uint32_t held, uint32_t n);

  std::array<uint8_t, kStorage> data_{};
  uint32_t writeIndex_ = 0;
  uint32_t readIndex_ = 0;
  std::atomic<uint32_t> count_{0};
  std::atomic<uint32_t> generation_{0};
};

} // namespace vexa

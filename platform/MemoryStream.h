#pragma once
// TMemoryStream: a growable byte stream with a position.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vexa {

class TMemoryStream {
public:
  TMemoryStream() = default;
  TMemoryStream(const uint8_t* bytes, size_t count) : data_(bytes, bytes + count) {}
  explicit TMemoryStream(std::vector<uint8_t>&& bytes) : data_(std::move(bytes)) {}

  size_t Size() const { return data_.size(); }
  size_t Position() const { return position_; }
  void Seek(size_t position) { position_ = position < data_.size() ? position : data_.size(); }
  void Rewind() { position_ = 0; }
  void Clear() {
    data_.clear();
    position_ = 0;
  }
  void SetSize(size_t size) {
    data_.resize(size);
    Seek(position_);
  }

  // Writes at the position, growing the stream; returns count.
  size_t Write(const void* bytes, size_t count) {
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    if (count) std::memcpy(data_.data() + position_, bytes, count);
    position_ += count;
    return count;
  }
  // Reads up to count bytes from the position; returns the bytes read.
  size_t Read(void* bytes, size_t count) {
    size_t n = count < data_.size() - position_ ? count : data_.size() - position_;
    if (n) std::memcpy(bytes, data_.data() + position_, n);
    position_ += n;
    return n;
  }

  const uint8_t* Data() const { return data_.data(); }
  uint8_t* Data() { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }

private:
  std::vector<uint8_t> data_;
  size_t position_ = 0;
};

} // namespace vexa

/*
 * Keeps received picture blocks in a mutex-guarded list. Each node's bytes sit behind a shared
 * pointer to const, so reads and copies of the buffer share them without copying.
 */
#include "protocol/ImageBuffer.h"

#include <iterator>

namespace vexa {

// Locks only the source, since the new object is not yet visible to any other thread.
ImageBuffer::ImageBuffer(const ImageBuffer& other) {
  std::scoped_lock hold(other.mutex_);
  nodes_ = other.nodes_;
}

void ImageBuffer::Append(uint32_t key, const uint8_t* bytes, uint32_t length) {
  Append(key, std::vector<uint8_t>(bytes, bytes + length));
}

void ImageBuffer::Append(uint32_t key, std::vector<uint8_t>&& bytes) {
  // The node and its allocation are built before the lock is taken, so other threads are not held
  // up meanwhile.
  Node node{key, std::make_shared<const std::vector<uint8_t>>(std::move(bytes))};
  std::scoped_lock hold(mutex_);
  nodes_.push_back(std::move(node));
}

void ImageBuffer::RemoveAt(int index) {
  std::scoped_lock hold(mutex_);
  if (nodes_.empty()) return;
  // Negative indices clamp to 0, so RemoveAt(-3) drops the head; index 5 on three nodes removes
  // nothing.
  const size_t steps = index <= 0 ? 0 : static_cast<size_t>(index);
  if (steps >= nodes_.size()) return;
  nodes_.erase(std::next(nodes_.begin(), static_cast<std::ptrdiff_t>(steps)));
}

void ImageBuffer::Clear() {
  std::scoped_lock hold(mutex_);
  nodes_.clear();
}

uint32_t ImageBuffer::KeyAt(int index) const {
  std::scoped_lock hold(mutex_);
  const Node* node = NodeAt(index);
  return node ? node->key : 0;
}

SharedBytes ImageBuffer::BytesAt(int index) const {
  std::scoped_lock hold(mutex_);
  const Node* node = NodeAt(index);
  return node ? node->data : nullptr;
}

uint32_t ImageBuffer::Count() const {
  std::scoped_lock hold(mutex_);
  return static_cast<uint32_t>(nodes_.size());
}

// Caller holds mutex_.
const ImageBuffer::Node* ImageBuffer::NodeAt(int index) const {
  const size_t steps = index <= 0 ? 0 : static_cast<size_t>(index);
  if (steps >= nodes_.size()) return nullptr;
  return &*std::next(nodes_.begin(), static_cast<std::ptrdiff_t>(steps));
}

} // namespace vexa

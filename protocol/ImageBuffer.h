#pragma once
// ImageBuffer: a first-in first-out list of received picture blocks (key and bytes), with a
// lock of its own around every operation: the snapshot pictures. The bytes of a block never
// change once it is appended: copies of the list, and the clients it is handed to, share them.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace vexa {

// Bytes as received, shared by whoever holds them; nobody changes them.
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class ImageBuffer {
public:
  ImageBuffer() = default;
  // A copy of the list as it stands, taken under its lock; the bytes are shared.
  ImageBuffer(const ImageBuffer& other);
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  void Append(uint32_t key, const uint8_t* bytes, uint32_t length);
  void Append(uint32_t key, std::vector<uint8_t>&& bytes);
  void RemoveAt(int index); // index <= 0: the head; no such node: nothing
  void Clear();
  uint32_t KeyAt(int index) const; // 0 when there is no such node
  // The node's bytes themselves; nullptr when there is no node.
  SharedBytes BytesAt(int index) const;
  uint32_t Count() const;

private:
  struct Node {
    uint32_t key;
    SharedBytes data;
  };
  const Node* NodeAt(int index) const;

  mutable std::mutex mutex_;
  std::list<Node> nodes_;
};

} // namespace vexa

/*
 * Turns the host's byte stream into commands. Feed appends bytes to a deque. Next drops bytes
 * until a start byte followed by a known host code leads the buffer, then removes one fixed 4- or
 * 8-byte packet once it is all held. TakeRaw lets the owner pull unframed upload bytes out of the
 * same buffer.
 */
#include "sim/HostFramer.h"

#include <algorithm>

namespace vexa::sim {

namespace {

bool IsHostCommand(uint8_t code) {
  switch (static_cast<PacketCode>(code)) {
    case PacketCode::Attach:
    case PacketCode::Detach:
    case PacketCode::ListPictures:
    case PacketCode::GetPicture:
    case PacketCode::DeletePicture:
    case PacketCode::DeleteAllPictures:
    case PacketCode::UploadPicture:
    case PacketCode::TakeSnapshot:
    case PacketCode::LiveStart:
    case PacketCode::LiveStop:
    case PacketCode::Probe:
    case PacketCode::ProbeAck: return true;
    default:
      // Key codes are accepted as a range, so every code from Key1 to Key8 counts as a command.
      return code >= static_cast<uint8_t>(PacketCode::Key1) &&
             code <= static_cast<uint8_t>(PacketCode::Key8);
  }
}

bool HasArgument(PacketCode code) {
  return code == PacketCode::GetPicture || code == PacketCode::DeletePicture;
}

} // namespace

void HostFramer::Feed(const uint8_t* bytes, size_t count) {
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

std::optional<HostCommand> HostFramer::Next() {
  while (bytes_.size() >= 2) {
    // Resynchronises one byte at a time. A start byte followed by an unknown code loses only that
    // start byte, so a real start byte right after it is still found.
    if (bytes_[0] != kStartByte || !IsHostCommand(bytes_[1])) {
      bytes_.pop_front();
      continue;
    }
    auto code = static_cast<PacketCode>(bytes_[1]);
    size_t length = HasArgument(code) ? 8 : 4;
    // A partial packet stays held whole until later Feed calls complete it.
    if (bytes_.size() < length) return std::nullopt;
    uint8_t packet[8];
    std::copy_n(bytes_.begin(), length, packet);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(length));
    // Param is read from offset 2. The argument, when the code has one, is read from offset 4.
    HostCommand command{code, ReadU16(packet + 2), 0};
    if (HasArgument(code)) command.argument = ReadU32(packet + 4);
    return command;
  }
  return std::nullopt;
}

std::vector<uint8_t> HostFramer::TakeRaw(size_t max) {
  auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(max, bytes_.size()));
  std::vector<uint8_t> taken(bytes_.begin(), end);
  bytes_.erase(bytes_.begin(), end);
  return taken;
}

} // namespace vexa::sim

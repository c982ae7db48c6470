#pragma once
// Frames the host's bytes into commands: F8 <code> <u16 Param>, and for GetPicture and
// DeletePicture the u32 argument after it. A byte that does not start a known command is dropped.
// Upload data is not framed: the owner takes it raw with TakeRaw.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "protocol/Packets.h"

namespace vexa::sim {

struct HostCommand {
  PacketCode code;
  uint16_t param = 0;
  uint32_t argument = 0; // GetPicture and DeletePicture only
};

class HostFramer {
public:
  void Feed(const uint8_t* bytes, size_t count);
  // The next whole command, or nothing while more bytes are needed.
  std::optional<HostCommand> Next();
  // Takes up to max held bytes as they are.
  std::vector<uint8_t> TakeRaw(size_t max);
  size_t Held() const { return bytes_.size(); }
  // True when bytes are held and the first one is a packet start byte.
  bool AtPacketStart() const { return !bytes_.empty() && bytes_.front() == kStartByte; }

private:
  std::deque<uint8_t> bytes_;
};

} // namespace vexa::sim

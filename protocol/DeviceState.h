#pragma once
// The values by which the reply parser, the command thread and the window thread hand over.
// Every one is atomic; the parser stores ReplyState only after the data it announces.
#include <atomic>
#include <cstdint>

namespace vexa {

enum class ReplyState : uint8_t { Pending = 0, Done = 1, Failed = 2 };

struct DeviceState {
  std::atomic<ReplyState> replyState{ReplyState::Done};
  std::atomic<bool> probeAcknowledged{false};
  std::atomic<bool> deviceMemoryFull{false};
  // Routing of PictureData blocks.
  std::atomic<bool> showLiveFrames{false};
  std::atomic<bool> collectDownloads{false};
  std::atomic<bool> collectNextSnapshot{false};
  // Key of the next snapshot block.
  std::atomic<uint16_t> snapshotCounter{0};
  // Download-all has asked for every picture; FillCache takes over and clears it.
  std::atomic<bool> downloadFinished{false};
};

} // namespace vexa

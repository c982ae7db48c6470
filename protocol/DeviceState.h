#pragma once
// The values by which the reply parser, the command thread and the window thread hand over.
// Every one is atomic; the parser stores ReplyState only after the data it announces.
#include <atomic>
#include <cstdint>

namespace vexa {

enum class ReplyState : uint8_t { Pending = 0, Done = 1, Failed = 2 };

// ReplyState with the request it belongs to. Storing Pending begins a new request; the reply
// parser settles only the request that was current when the answer's header arrived, so an
// answer that comes too late never settles the request after it.
class ReplySlot {
public:
  ReplyState load(std::memory_order order = std::memory_order_acquire) const {
    return StateOf(word_.load(order));
  }
  // Pending: a new request. Done or Failed: settles the current one.
  void store(ReplyState state) {
    uint32_t word = word_.load();
    while (!word_.compare_exchange_weak(
        word, Word(TicketOf(word) + (state == ReplyState::Pending), state))) {
    }
  }
  // The current request.
  uint32_t Ticket() const { return TicketOf(word_.load()); }
  // Settles request ticket; false (and nothing changed) when a newer request has begun.
  bool SettleIf(uint32_t ticket, ReplyState state) {
    uint32_t word = word_.load();
    while (TicketOf(word) == ticket) {
      if (word_.compare_exchange_weak(word, Word(ticket, state))) return true;
    }
    return false;
  }

private:
  static uint32_t Word(uint32_t ticket, ReplyState state) {
    return (ticket << 8) | static_cast<uint32_t>(state);
  }
  static uint32_t TicketOf(uint32_t word) { return word >> 8; }
  static ReplyState StateOf(uint32_t word) { return static_cast<ReplyState>(word & 0xFF); }

  std::atomic<uint32_t> word_{Word(0, ReplyState::Done)};
};

struct DeviceState {
  ReplySlot replyState;
  std::atomic<bool> probeAcknowledged{false};
  std::atomic<bool> deviceMemoryFull{false};
  // Routing of PictureData blocks.
  std::atomic<bool> showLiveFrames{false};
  std::atomic<bool> collectDownloads{false};
  std::atomic<bool> collectNextSnapshot{false};
  // Key of the next snapshot block.
  std::atomic<uint16_t> snapshotCounter{0};
};

} // namespace vexa

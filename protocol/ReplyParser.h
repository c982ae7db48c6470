#pragma once
// ReplyParser: takes the device's packets out of ReceiveBuffer one at a time, answers probes,
// fills the PictureTable, routes picture blocks and settles the values the command thread
// waits on. It never holds ReceiveLock while waiting, writing to the port or routing a block.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "os/Wakeup.h"
#include "protocol/DeviceState.h"
#include "protocol/ImageBuffer.h"
#include "protocol/PacketStart.h"
#include "protocol/Packets.h"
#include "protocol/PictureTable.h"
#include "serial/ReceiveBuffer.h"

namespace vexa {

struct ParserLinks {
  ReceiveBuffer& buffer;
  std::mutex& receiveLock;
  DeviceState& state;
  // The listed pictures; a download's blocks fill in their bytes.
  PictureTable& table;
  ImageBuffer& snapshotPictures;
  // Writes bytes to the device; returns the bytes written.
  std::function<int32_t(const uint8_t*, int32_t)> writeToPort;
  // Hands the "Memory full" box to the window thread, never waits.
  std::function<void()> showMemoryFull;
  // Composes one live frame; may be empty: a live block is then routed nowhere.
  std::function<bool(uint32_t id, const uint8_t* data, uint32_t length)> composeLiveFrame;
  // Stop-aware sleep, false when stopping; empty means a plain sleep.
  std::function<bool(int ms)> sleep;
  // Told after ReplyState was settled (the waiting command thread's wake-up); may be empty.
  // A packet settles only the request that was current when its header was taken.
  std::function<void()> replySettled{};
  // As sleep, but ended early when bytes arrive (Woken); empty means sleep.
  std::function<Wakeup::Waited(int ms)> waitForBytes{};
};

class ReplyParser {
public:
  static constexpr uint32_t kHeaderSize = 4;

  enum class PayloadWait {
    Whole,   // the payload is held
    CutOff,  // a packet began after a silence: what was held of the payload has been dropped
    Silent,  // 501 polls saw no new byte
    Stopped, // a stop was requested
    Cleared, // the buffer was cleared meanwhile (a port opened anew)
  };

  explicit ReplyParser(ParserLinks links);

  // Handles the packet at the head of the buffer, or drops one byte that starts none.
  // false when fewer than four bytes are held: a notice that comes alone is handled at once.
  bool ParseOne();
  // Waits until need bytes are held, looking again every timing::kPayloadPollMs and as soon as
  // bytes arrive. It gives up after more than timing::kPayloadStallPolls polls without a new byte
  // (Silent), at once when a stop is requested or the buffer was cleared by someone else meanwhile,
  // and when the line, silent for a while, resumes with the start of another packet (CutOff).
  PayloadWait ReplyWait(uint32_t need);

private:
  // The block being routed; its bytes (at most kBlockSlotSize) move on into the table or a list.
  struct BlockSlot {
    uint32_t pictureId = 0;
    std::vector<uint8_t> data;
  };

  // A payload the parser stopped waiting for. Its late rest is still framed by the length its
  // header announced: consumed as that payload, never searched for packet starts, unless a
  // packet starts where the line resumes. A late picture block that arrives whole is kept.
  struct LatePayload {
    PacketCode code;
    uint32_t remaining = 0;
    std::vector<uint8_t> bytes; // a PictureData payload so far
    uint32_t generation = 0;
    bool resumed = false; // its first late bytes were looked at
  };

  static bool StartsPacket(const PacketHeader& header);
  // Waits for a payload of need bytes; false, after settling Failed, when it did not come whole.
  bool AwaitPayload(PacketCode code, uint32_t need);
  PacketStart StartAfter(uint32_t offset, uint32_t held) const;
  void KeepLate(PacketCode code, uint32_t need);
  bool TakeLateRest();
  void FinishLate();
  void Handle(const PacketHeader& header);
  void AnswerProbe();
  void NoteMemoryFull();
  void TakePictureList(uint16_t param);
  void TakePictureData(uint16_t param);
  bool ReadBlock(uint16_t param);
  bool BlockFromPayload(const std::vector<uint8_t>& payload);
  void RouteBlock();
  void TakeAndSettle(uint16_t param);
  void TakeAndDrop(uint16_t param);
  void DropHeld(uint32_t n);
  void Settle(ReplyState state);
  bool Sleep(int ms);
  Wakeup::Waited WaitForBytes(int ms);

  ParserLinks links_;
  BlockSlot block_;
  std::optional<LatePayload> late_;
  // The request the packet being handled answers.
  uint32_t request_ = 0;
};

} // namespace vexa

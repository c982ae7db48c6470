#include "protocol/ReplyParser.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <utility>

#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"

namespace vexa {

namespace {

constexpr uint32_t kCountSize = 2;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kBlockHeaderSize = 8;

bool Is(const PacketHeader& header, PacketCode code) {
  return ReadU16(header.data()) == HeaderWord(code);
}

PictureEntry EntryAt(const uint8_t* bytes) {
  return PictureEntry{ReadU32(bytes), ReadU32(bytes + 4)};
}

// A block's DataLength fits the packet's room and the slot.
bool BlockFits(uint32_t length, uint32_t room) {
  return length <= room && length <= kBlockSlotSize;
}

} // namespace

ReplyParser::ReplyParser(ParserLinks links) : links_(std::move(links)) {}

bool ReplyParser::ParseOne() {
  if (late_) return TakeLateRest();
  if (links_.buffer.Count() < kHeaderSize) return false;
  PacketHeader header{};
  {
    std::scoped_lock hold(links_.receiveLock);
    if (links_.buffer.Peek(header.data(), kHeaderSize) != kHeaderSize) return false;
    links_.buffer.Skip(StartsPacket(header) ? kHeaderSize : 1);
  }
  if (StartsPacket(header)) Handle(header);
  return true;
}

bool ReplyParser::StartsPacket(const PacketHeader& header) {
  for (PacketCode code :
       {PacketCode::Probe, PacketCode::PictureList, PacketCode::PictureData, PacketCode::ProbeAck,
        PacketCode::MemoryFull, PacketCode::Ack, PacketCode::DiscardBlock}) {
    if (Is(header, code)) return true;
  }
  return false;
}

void ReplyParser::Handle(const PacketHeader& header) {
  const uint16_t param = ReadU16(header.data() + 2);
  // The answer settles the request that was current when it began, and no later one.
  request_ = links_.state.replyState.Ticket();
  if (Is(header, PacketCode::Probe)) AnswerProbe();
  else if (Is(header, PacketCode::PictureList)) TakePictureList(param);
  else if (Is(header, PacketCode::PictureData)) TakePictureData(param);
  else if (Is(header, PacketCode::ProbeAck)) links_.state.probeAcknowledged.store(true);
  else if (Is(header, PacketCode::MemoryFull)) NoteMemoryFull();
  else if (Is(header, PacketCode::Ack)) TakeAndSettle(param);
  else if (Is(header, PacketCode::DiscardBlock)) TakeAndDrop(param);
}

void ReplyParser::AnswerProbe() {
  if (links_.writeToPort)
    links_.writeToPort(kProbeAckPacket.data(), static_cast<int32_t>(kProbeAckPacket.size()));
}

void ReplyParser::NoteMemoryFull() {
  links_.state.deviceMemoryFull.store(true);
  if (links_.showMemoryFull) links_.showMemoryFull();
}

// A list's payload is Param + 1 bytes: the u16 count and Param - 1 bytes of entries. The whole
// payload is awaited before any of it is taken, so a list is applied whole or not at all.
// Only entries that are both announced and present are kept; the rest of the payload is dropped.
// A Param of 0 leaves room for no count: its one byte is dropped and the list reads as empty.
void ReplyParser::TakePictureList(uint16_t param) {
  const uint32_t payload = static_cast<uint32_t>(param) + 1;
  if (!AwaitPayload(PacketCode::PictureList, payload)) return;
  std::vector<uint8_t> taken;
  {
    std::scoped_lock hold(links_.receiveLock);
    if (links_.buffer.ReadAppend(taken, payload) != payload) return Settle(ReplyState::Failed);
  }
  std::vector<PictureEntry> entries;
  if (param > 0) {
    const uint32_t present = (static_cast<uint32_t>(param) - 1) / kEntrySize;
    const uint32_t kept = std::min(static_cast<uint32_t>(ReadU16(taken.data())), present);
    entries.reserve(kept);
    for (uint32_t i = 0; i < kept; ++i)
      entries.push_back(EntryAt(taken.data() + kCountSize + i * kEntrySize));
  }
  links_.table.Replace(std::move(entries));
  Settle(ReplyState::Done);
}

// A block is framed by its Param: all Param bytes leave the buffer whatever DataLength says.
// A block whose DataLength does not fit its packet (or the slot) is dropped unrouted; the
// waiting command is still settled so that it moves on.
void ReplyParser::TakePictureData(uint16_t param) {
  if (!AwaitPayload(PacketCode::PictureData, param)) return;
  if (ReadBlock(param)) RouteBlock();
  Settle(ReplyState::Done);
}

bool ReplyParser::ReadBlock(uint16_t param) {
  std::scoped_lock hold(links_.receiveLock);
  if (param < kBlockHeaderSize) {
    DropHeld(param);
    return false;
  }
  std::array<uint8_t, kBlockHeaderSize> head{};
  if (links_.buffer.Read(head.data(), kBlockHeaderSize) != kBlockHeaderSize) return false;
  const uint32_t room = param - kBlockHeaderSize;
  const uint32_t length = ReadU32(head.data() + 4);
  if (!BlockFits(length, room)) {
    DropHeld(room);
    return false;
  }
  block_.data.clear();
  if (length > 0 && links_.buffer.ReadAppend(block_.data, length) != length) return false;
  DropHeld(room - length);
  block_.pictureId = ReadU32(head.data());
  return true;
}

bool ReplyParser::BlockFromPayload(const std::vector<uint8_t>& payload) {
  if (payload.size() < kBlockHeaderSize) return false;
  const uint32_t length = ReadU32(payload.data() + 4);
  if (!BlockFits(length, static_cast<uint32_t>(payload.size()) - kBlockHeaderSize)) return false;
  block_.pictureId = ReadU32(payload.data());
  block_.data.assign(payload.begin() + kBlockHeaderSize,
                     payload.begin() + kBlockHeaderSize + length);
  return true;
}

void ReplyParser::RouteBlock() {
  DeviceState& state = links_.state;
  std::vector<uint8_t>& data = block_.data;
  if (state.showLiveFrames.load() && links_.composeLiveFrame)
    links_.composeLiveFrame(block_.pictureId, data.data(), static_cast<uint32_t>(data.size()));
  const bool toDownloads = state.collectDownloads.load();
  const bool toSnapshots = state.collectNextSnapshot.exchange(false);
  // The bytes move into the last place that takes them; a first one gets a copy.
  if (toDownloads)
    links_.table.Fill(block_.pictureId, toSnapshots ? std::vector<uint8_t>(data) : std::move(data));
  if (toSnapshots) links_.snapshotPictures.Append(state.snapshotCounter.load(), std::move(data));
}

// An Ack's payload is not interpreted: it is dropped and the waiting command settled.
void ReplyParser::TakeAndSettle(uint16_t param) {
  if (!AwaitPayload(PacketCode::Ack, param)) return;
  {
    std::scoped_lock hold(links_.receiveLock);
    DropHeld(param);
  }
  Settle(ReplyState::Done);
}

// A DiscardBlock that arrives whole leaves ReplyState as it was.
void ReplyParser::TakeAndDrop(uint16_t param) {
  if (!AwaitPayload(PacketCode::DiscardBlock, param)) return;
  std::scoped_lock hold(links_.receiveLock);
  DropHeld(param);
}

// Caller holds ReceiveLock.
void ReplyParser::DropHeld(uint32_t n) {
  if (n > 0) links_.buffer.Skip(std::min(n, links_.buffer.Count()));
}

void ReplyParser::Settle(ReplyState state) {
  if (links_.state.replyState.SettleIf(request_, state) && links_.replySettled)
    links_.replySettled();
}

bool ReplyParser::AwaitPayload(PacketCode code, uint32_t need) {
  const PayloadWait wait = ReplyWait(need);
  if (wait == PayloadWait::Whole) return true;
  if (wait == PayloadWait::Silent) KeepLate(code, need);
  Settle(ReplyState::Failed);
  return false;
}

ReplyParser::PayloadWait ReplyParser::ReplyWait(uint32_t need) {
  uint32_t stall = 0;
  uint32_t last = 0;
  // A clear meanwhile (a port opened anew) takes away the start of the payload: give it up at
  // once, so that the bytes of the new connection are read as packets.
  const uint32_t generation = links_.buffer.Generation();
  for (uint32_t held = links_.buffer.Count(); held < need;) {
    const Wakeup::Waited waited = WaitForBytes(timing::kPayloadPollMs);
    if (waited == Wakeup::Waited::Stopped) return PayloadWait::Stopped;
    if (links_.buffer.Generation() != generation) return PayloadWait::Cleared;
    held = links_.buffer.Count();
    // Woken before a whole poll has passed: only new bytes count, and a poll is still to come.
    const bool early = waited == Wakeup::Waited::Woken;
    if (early && held == last) continue;
    const PacketStart start = held != last && stall >= timing::kResumeGapPolls && last > 0
                                  ? StartAfter(last, held)
                                  : PacketStart::No;
    if (start == PacketStart::Yes) {
      std::scoped_lock hold(links_.receiveLock);
      links_.buffer.Skip(last);
      return PayloadWait::CutOff;
    }
    if (start == PacketStart::Undecided && held < need) { // too few bytes to tell yet
      if (early) continue;
      held = last;
    }
    if (held == last) {
      ++stall;
    } else {
      last = held;
      stall = 0;
    }
    if (stall > timing::kPayloadStallPolls) return PayloadWait::Silent;
  }
  return PayloadWait::Whole;
}

PacketStart ReplyParser::StartAfter(uint32_t offset, uint32_t held) const {
  if (held <= offset) return PacketStart::Undecided;
  std::array<uint8_t, kLongestPacketStart> bytes{};
  const uint32_t look = std::min<uint32_t>(held - offset, kLongestPacketStart);
  {
    std::scoped_lock hold(links_.receiveLock);
    if (links_.buffer.Peek(bytes.data(), look, offset) != look) return PacketStart::Undecided;
  }
  return ClassifyPacketStart(bytes.data(), look);
}

// What is held of the payload leaves the buffer now; its rest is taken as it comes.
void ReplyParser::KeepLate(PacketCode code, uint32_t need) {
  std::scoped_lock hold(links_.receiveLock);
  const uint32_t held = std::min(links_.buffer.Count(), need);
  late_ = LatePayload{code, need - held, {}, links_.buffer.Generation(), false};
  if (code == PacketCode::PictureData) links_.buffer.ReadAppend(late_->bytes, held);
  else links_.buffer.Skip(held);
}

// The late rest of a payload; a packet that starts where the line resumed ends it instead.
bool ReplyParser::TakeLateRest() {
  if (links_.buffer.Generation() != late_->generation) {
    late_.reset();
    return true;
  }
  const uint32_t held = links_.buffer.Count();
  if (held == 0) return false;
  if (!late_->resumed) {
    const PacketStart start = StartAfter(0, held);
    if (start == PacketStart::Undecided) return false;
    if (start == PacketStart::Yes) {
      late_.reset();
      return true;
    }
    late_->resumed = true;
  }
  const uint32_t take = std::min(held, late_->remaining);
  {
    std::scoped_lock hold(links_.receiveLock);
    if (late_->code == PacketCode::PictureData) links_.buffer.ReadAppend(late_->bytes, take);
    else links_.buffer.Skip(take);
  }
  late_->remaining -= take;
  if (late_->remaining == 0) FinishLate();
  return true;
}

// A late picture block is still a downloaded picture while downloads are collected (its own
// listed picture's, whichever is asked for now); it settles nothing, its request having been
// given up.
void ReplyParser::FinishLate() {
  const LatePayload late = std::move(*late_);
  late_.reset();
  if (late.code != PacketCode::PictureData || !links_.state.collectDownloads.load()) return;
  if (BlockFromPayload(late.bytes)) links_.table.Fill(block_.pictureId, std::move(block_.data));
}

Wakeup::Waited ReplyParser::WaitForBytes(int ms) {
  if (links_.waitForBytes) return links_.waitForBytes(ms);
  return Sleep(ms) ? Wakeup::Waited::Elapsed : Wakeup::Waited::Stopped;
}

bool ReplyParser::Sleep(int ms) {
  if (links_.sleep) return links_.sleep(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

} // namespace vexa

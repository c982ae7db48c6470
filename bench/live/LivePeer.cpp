/*
 * Runs a fake microscope's device thread. Start launches Run, which reads host commands with a
 * timeout that ends when the next frame is due, then sends that frame. Handle turns LiveStart,
 * LiveStop and Detach into the streaming flag. SendFrame builds each PictureData packet from the
 * pictures in turn and records it, setting done_ when the plan's count is reached or a write
 * fails. Frames is read by other threads under framesMutex_, and done_ is atomic; the rest of the
 * state belongs to the device thread.
 */
#include "bench/live/LivePeer.h"

#include <algorithm>

#include "protocol/Packets.h"
#include "sim/CameraView.h"
#include "sim/DevicePackets.h"

namespace vexa::bench {

namespace {

// The simulator's pacing: a host that fell behind gets the next frame at once, not a burst.
constexpr auto kMostBehind = std::chrono::milliseconds(50);
// The read timeout while idle, and the cap on every wait, so the loop rechecks the stop request at
// least this often.
constexpr int kIdleReadMs = 50;
constexpr auto kIntakeStep = std::chrono::microseconds(100);
constexpr auto kIntakeLimit = std::chrono::milliseconds(100);

sim::SimConfig WireConfig(const std::string& dir, bool lineRate) {
  sim::SimConfig config;
  config.portDir = dir;
  config.lineRate = lineRate;
  return config;
}

} // namespace

std::vector<Bytes> SimulatorLiveFrames(int width, int height, int views) {
  sim::CameraView camera(1);
  std::vector<Bytes> frames;
  for (int view = 0; view < views; ++view) {
    frames.push_back(camera.LiveFrame(width, height));
    camera.Press(PacketCode::Key4);
  }
  return frames;
}

LivePeer::LivePeer(const std::string& dir, std::vector<Bytes> pictures, StreamPlan plan)
    : config_(WireConfig(dir, plan.lineRate)),
      port_(config_.portDir, config_.portNumber),
      pictures_(std::move(pictures)),
      plan_(plan),
      period_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
              std::max(plan.frameRate, 1)) {
  // A negative frame count reserves nothing.
  frames_.reserve(static_cast<size_t>(std::max(plan.frameCount, 0)));
}

LivePeer::~LivePeer() { Stop(); }

bool LivePeer::Start() {
  // Refuses to start without an open port or any picture, since SendFrame indexes pictures_ modulo
  // its size.
  if (!port_.Ok() || pictures_.empty()) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void LivePeer::Stop() {
  // The request ends Run's loop. Joining only when joinable lets Stop run again from the
  // destructor.
  stop_.Request();
  if (thread_.joinable()) thread_.join();
}

std::vector<SentFrame> LivePeer::Frames() const {
  std::scoped_lock hold(framesMutex_);
  return frames_;
}

void LivePeer::Run() {
  while (!stop_.Requested()) {
    ReadHost(MillisecondsToNextFrame());
    if (streaming_ && !done_ && Clock::now() >= nextFrame_) SendFrame();
  }
}

// Rounded up, so that the wait never ends just short of the frame and spins.
int LivePeer::MillisecondsToNextFrame() const {
  if (!streaming_ || done_) return kIdleReadMs;
  const auto left = nextFrame_ - Clock::now();
  // 12.3 ms left rounds up to 13. A due or overdue frame gives 0, and anything beyond 50 ms is
  // capped.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::clamp<int64_t>(ms, 0, kIdleReadMs));
}

void LivePeer::ReadHost(int timeoutMs) {
  const Bytes bytes = wire_.Receive(timeoutMs);
  framer_.Feed(bytes.data(), bytes.size());
  while (auto command = framer_.Next()) Handle(*command);
}

void LivePeer::Handle(const sim::HostCommand& command) {
  switch (command.code) {
    case PacketCode::Probe: Send(sim::Notice(PacketCode::ProbeAck, false)); break;
    case PacketCode::LiveStart:
      // Only a fresh start resets the clock and counters, so a repeated LiveStart while streaming
      // keeps the pacing.
      if (!streaming_) {
        nextFrame_ = Clock::now();
        sentSinceStart_ = 0;
        takenAtStart_ = hostTaken_ ? hostTaken_() : 0;
      }
      streaming_ = true;
      break;
    case PacketCode::LiveStop:
    case PacketCode::Detach: streaming_ = false; break;
    default: break;
  }
}

void LivePeer::SendFrame() {
  // The due time advances one period but never falls more than 50 ms behind the clock. After a
  // long stall, only about 50 ms worth of frames go out back to back.
  nextFrame_ = std::max(nextFrame_ + period_, Clock::now() - kMostBehind);
  const size_t n = frames_.size();
  SentFrame frame;
  // Ids count 1, 2, … in send order. Frame n carries pictures_[n % size], cycling through the
  // pictures.
  frame.pictureId = MakePictureId(static_cast<uint32_t>(n + 1), 0);
  const Bytes packet = sim::PictureDataPacket(frame.pictureId, pictures_[n % pictures_.size()]);
  frame.bytes = static_cast<uint32_t>(packet.size());
  const bool sent = Send(packet);
  frame.written = Clock::now();
  // A failed write ends the stream, and that frame is not recorded.
  if (!sent) {
    done_ = true;
    return;
  }
  if (hostTaken_) WatchIntake(frame);
  std::scoped_lock hold(framesMutex_);
  frames_.push_back(frame);
  // The frame that reaches the plan's count is recorded before done_ stops further sends.
  if (frames_.size() >= static_cast<size_t>(plan_.frameCount)) done_ = true;
}

bool LivePeer::Send(const Bytes& packet) {
  // Counted before the write, notices included, so the intake target covers every byte sent since
  // LiveStart.
  sentSinceStart_ += packet.size();
  return wire_.Send(packet);
}

void LivePeer::WatchIntake(SentFrame& frame) {
  // The host's count at LiveStart plus everything sent since. With 1000 taken at start and 30000
  // sent, the wait ends once the count reaches 31000.
  const uint64_t target = takenAtStart_ + sentSinceStart_;
  const auto limit = frame.written + kIntakeLimit;
  // Polls every 100 µs until 100 ms after the write. On timeout or stop, takenSeen stays false.
  for (auto now = Clock::now(); now < limit && !stop_.Requested(); now = Clock::now()) {
    if (hostTaken_() >= target) {
      frame.taken = now;
      frame.takenSeen = true;
      return;
    }
    std::this_thread::sleep_for(kIntakeStep);
  }
}

} // namespace vexa::bench

#pragma once
// LivePeer: a microscope on a pseudo-terminal that does only what the live view needs. It
// answers the probe and, from LiveStart on, streams a given number of frames paced like the
// simulator's live view, noting when the write of each frame's last byte returned. It writes
// through the simulator's wire: a frame is one write, or with lineRate pieces paced as a
// 115200 bit/s line carries them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/DeviceWire.h"
#include "sim/HostFramer.h"
#include "sim/SimConfig.h"
#include "sim/StopSignal.h"
#include "sim/VirtualPort.h"
#include "sim/WireLog.h"

namespace vexa::bench {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The simulator's live frames of size width x height, one for each of views steps of the camera
// panning right: JPEG bytes as the simulator streams them.
std::vector<Bytes> SimulatorLiveFrames(int width, int height, int views);

struct SentFrame {
  uint32_t pictureId = 0;
  uint32_t bytes = 0;        // the whole packet
  Clock::time_point written; // the write of its last byte returned
  Clock::time_point taken;   // the host had taken every byte sent (only when watched)
  bool takenSeen = false;
};

struct StreamPlan {
  int frameCount = 200;
  int frameRate = 25;
  bool lineRate = false;
};

class LivePeer {
public:
  // Streams the plan's frames, taking the pictures in turn; the port is linked as
  // <dir>/ttyUSB0.
  LivePeer(const std::string& dir, std::vector<Bytes> pictures, StreamPlan plan);
  ~LivePeer();
  LivePeer(const LivePeer&) = delete;
  LivePeer& operator=(const LivePeer&) = delete;

  // false when the pseudo-terminal could not be made.
  bool Start();
  // Joins the device thread; the port stays open until the peer goes.
  void Stop();
  std::string LinkPath() const { return port_.LinkPath(); }

  // Given before Start: after each frame the peer looks, every 100 µs for at most 100 ms, until
  // hostTaken (a count of bytes the host has taken, ever growing) has grown by every byte sent
  // since LiveStart, and notes when.
  void WatchHostIntake(std::function<uint64_t()> hostTaken) { hostTaken_ = std::move(hostTaken); }

  // Every frame was sent (or the host stopped taking them).
  bool Done() const { return done_.load(); }
  std::vector<SentFrame> Frames() const;

private:
  void Run();
  void ReadHost(int timeoutMs);
  void Handle(const sim::HostCommand& command);
  void SendFrame();
  bool Send(const Bytes& packet);
  void WatchIntake(SentFrame& frame);
  int MillisecondsToNextFrame() const;

  const sim::SimConfig config_;
  sim::VirtualPort port_;
  sim::WireLog log_{""};
  sim::StopSignal stop_;
  sim::DeviceWire wire_{port_, config_, log_, stop_};
  std::vector<Bytes> pictures_;
  const StreamPlan plan_;
  const Clock::duration period_;
  std::function<uint64_t()> hostTaken_;
  std::thread thread_;
  std::atomic<bool> done_{false};

  // Owned by the device thread.
  sim::HostFramer framer_;
  bool streaming_ = false;
  Clock::time_point nextFrame_;
  uint64_t sentSinceStart_ = 0;
  uint64_t takenAtStart_ = 0;

  mutable std::mutex framesMutex_;
  std::vector<SentFrame> frames_;
};

} // namespace vexa::bench

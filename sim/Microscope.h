#pragma once
// The simulated microscope: holds pictures, a camera view and a live stream, and answers the
// host's commands on a virtual port from a thread of its own, playing the faults its
// configuration asks for.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "sim/CameraView.h"
#include "sim/DevicePackets.h"
#include "sim/DeviceWire.h"
#include "sim/HostFramer.h"
#include "sim/PictureStore.h"
#include "sim/SimConfig.h"
#include "sim/StopSignal.h"
#include "sim/UploadReceiver.h"
#include "sim/VirtualPort.h"
#include "sim/WireLog.h"

namespace vexa::sim {

class Microscope {
public:
  explicit Microscope(SimConfig config);
  ~Microscope();
  Microscope(const Microscope&) = delete;
  Microscope& operator=(const Microscope&) = delete;

  // Makes the pictures and the port and starts answering. false when the port or the wire log
  // could not be made.
  bool Start();
  // Stops answering and removes the port.
  void Stop();

  std::string LinkPath() const;
  uint8_t ZoomCode() const { return zoomCode_.load(); }
  size_t PictureCount() const { return pictureCount_.load(); }
  bool Attached() const { return attached_.load(); }
  bool LiveOn() const { return liveOn_.load(); }

private:
  using Clock = std::chrono::steady_clock;

  void MakeStartPictures();
  void Run();
  void ReadHost(int timeoutMs);
  void Handle(const HostCommand& command);
  void SendList();
  void SendPicture(uint32_t number);
  void TakeSnapshot();
  void BeginUpload(uint16_t length);
  void FinishUpload(std::vector<uint8_t> jpeg);
  void SendLiveFrame();
  void SendDeviceProbe();
  int MillisecondsToNextEvent() const;
  // An answer: garbage before it and injected packets after it, as configured.
  bool Answer(const Bytes& packet, bool transfer);
  void PublishState();

  SimConfig config_;
  StopSignal stop_;
  std::unique_ptr<VirtualPort> port_;
  std::unique_ptr<WireLog> log_;
  std::unique_ptr<DeviceWire> wire_;
  std::thread thread_;

  // Owned by the device thread once it runs.
  PictureStore store_;
  CameraView camera_;
  HostFramer framer_;
  UploadReceiver upload_;
  int picturesBeforeCutOff_; // picture blocks still sent whole; negative: no cut-off
  uint32_t liveFrames_ = 0;
  Clock::time_point nextFrame_;
  Clock::time_point nextDeviceProbe_;

  // Published for other threads.
  std::atomic<uint8_t> zoomCode_{0};
  std::atomic<size_t> pictureCount_{0};
  std::atomic<bool> attached_{false};
  std::atomic<bool> liveOn_{false};
};

} // namespace vexa::sim

#pragma once
// The microscope's end of the wire: reads the host's bytes and sends packets through the
// virtual port, logging both ways, pacing sent bytes like a 115200 bit/s line when asked, and
// playing the faults that strike a transfer part-way (a stall, or the port vanishing and coming
// back).
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "sim/SimConfig.h"
#include "sim/StopSignal.h"
#include "sim/VirtualPort.h"
#include "sim/WireLog.h"

namespace vexa::sim {

class DeviceWire {
public:
  DeviceWire(VirtualPort& port, const SimConfig& config, WireLog& log, StopSignal& stop);

  // Host -> device: waits up to timeoutMs; returns the bytes read (none on time-out).
  std::vector<uint8_t> Receive(int timeoutMs);
  // Device -> host. A transfer (a list or a picture block) may be struck by a fault. false when
  // the packet did not get out whole.
  bool Send(const std::vector<uint8_t>& packet, bool transfer = false);
  // count random bytes that never start a packet.
  void SendGarbage(int count);
  // The vanishing fault striking an upload: once received reaches its byte count, the device
  // vanishes and comes back (once). True when it did.
  bool VanishesAfterReceiving(size_t received);

private:
  // Offset at which an armed fault strikes this packet, or npos; disarms the fault.
  size_t StrikePoint(bool& armed, int after, size_t size, bool transfer);
  bool Write(const uint8_t* bytes, size_t count);
  void WaitForLine(size_t count);
  void Vanish();

  VirtualPort& port_;
  const SimConfig& config_;
  WireLog& log_;
  StopSignal& stop_;
  std::mt19937 random_;
  bool stallArmed_;
  bool vanishArmed_;
  std::chrono::steady_clock::time_point lineFree_;
};

} // namespace vexa::sim

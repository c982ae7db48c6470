#pragma once
// A device that lies: it answers the probe and the list as a microscope does, but sends for each
// picture the block it was given, whatever that holds. It runs on a VirtualPort of its own
// thread until it is destroyed.
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "sim/DevicePackets.h"
#include "sim/HostFramer.h"
#include "sim/VirtualPort.h"

namespace vexa::test {

class ScriptedDevice {
public:
  // pictures: the list's entries; blocks: the picture bytes sent for each PictureNumber.
  ScriptedDevice(const std::string& portFolder, int portNumber, std::vector<sim::ListEntry> entries,
                 std::map<uint32_t, sim::Bytes> blocks)
      : port_(portFolder, portNumber), entries_(std::move(entries)), blocks_(std::move(blocks)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedDevice() {
    stop_ = true;
    thread_.join();
  }
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  bool Ok() const { return port_.Ok(); }
  // Bytes sent while no one has the port open, as a device still sending to a run that ended.
  void LeaveWaiting(const sim::Bytes& bytes) { Send(bytes); }

private:
  void Run() {
    sim::HostFramer framer;
    uint8_t bytes[256];
    while (!stop_) {
      const int read = port_.Read(bytes, sizeof bytes, 20);
      if (read > 0) framer.Feed(bytes, static_cast<size_t>(read));
      while (const auto command = framer.Next()) Answer(*command);
    }
  }

  void Answer(const sim::HostCommand& command) {
    if (command.code == PacketCode::Probe) Send(sim::HeaderOnly(PacketCode::ProbeAck));
    if (command.code == PacketCode::ListPictures) Send(sim::PictureListPacket(entries_));
    if (command.code != PacketCode::GetPicture) return;
    for (const sim::ListEntry& entry : entries_) {
      const auto block = blocks_.find(command.argument);
      if (PictureNumberOf(entry.pictureId) == command.argument && block != blocks_.end())
        Send(sim::PictureDataPacket(entry.pictureId, block->second));
    }
  }

  void Send(const sim::Bytes& packet) {
    port_.Write(packet.data(), static_cast<int>(packet.size()));
  }

  sim::VirtualPort port_;
  std::vector<sim::ListEntry> entries_;
  std::map<uint32_t, sim::Bytes> blocks_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace vexa::test

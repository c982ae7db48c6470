#pragma once
// SerialPort: the program's one connection to the microscope's port. Opens a port by number at
// a speed of the table, pumps what the driver received into ReceiveBuffer, writes packets.
// Open, Close, Write and the driver read of PumpReceive are serialised by the port's own lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/CriticalSection.h"
#include "platform/SerialDevice.h"
#include "serial/ReceiveBuffer.h"

namespace vexa {

class SerialPort {
public:
  static constexpr uint32_t kBaudRateTable[4] = {9600, 38400, 57600, 115200};
  static constexpr int kPumpLimit = 10000;

  SerialPort(ReceiveBuffer& buffer, TCriticalSection& receiveLock)
      : buffer_(buffer), receiveLock_(receiveLock) {}

  bool Open(uint8_t portNumber, int8_t speedIndex);
  void Close();
  // Moves queued bytes into ReceiveBuffer: at most 10000 and at most what the ring has room for;
  // the rest stays queued for the next tick.
  void PumpReceive();
  // Called by PumpReceive after it appended bytes; set and cleared on the pumping thread.
  void SetReceiveListener(std::function<void()> listener) { receiveListener_ = std::move(listener); }
  // Bytes written, or -1 when no port is open.
  int32_t Write(const uint8_t* bytes, int32_t count);
  bool PortOpen() const { return portOpen_.load(std::memory_order_acquire); }

private:
  ReceiveBuffer& buffer_;
  TCriticalSection& receiveLock_;
  TCriticalSection portLock_;
  SerialDevice device_;
  std::atomic<bool> portOpen_{false};
  std::function<void()> receiveListener_;
  uint8_t scratch_[kPumpLimit];
};

} // namespace vexa

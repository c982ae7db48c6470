#pragma once
// SerialPort: the program's one connection to the microscope's port. Opens a port by number or
// by path at a speed of the table, pumps what the driver received into ReceiveBuffer, writes
// packets. Open, Close, Write and the driver read of PumpReceive are serialised by the port's own
// lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "os/SerialDevice.h"
#include "serial/ReceiveBuffer.h"

namespace vexa {

class SerialPort {
public:
  static constexpr uint32_t kBaudRateTable[4] = {9600, 38400, 57600, 115200};
  static constexpr int kPumpLimit = 10000;

  SerialPort(ReceiveBuffer& buffer, std::mutex& receiveLock)
      : buffer_(buffer), receiveLock_(receiveLock) {}

  bool Open(uint8_t portNumber, int8_t speedIndex);
  // The device at path (a port name, or any path leading to a serial device).
  bool Open(const std::string& path, int8_t speedIndex);
  // Why the last Open failed; None after one that succeeded.
  OpenFailure LastOpenFailure() const { return openFailure_.load(); }
  // The last Open failed because the device exists but the user may not open it.
  bool OpenDenied() const { return LastOpenFailure() == OpenFailure::Denied; }
  // When the last Open found the port in use: the process holding it, 0 when not known.
  long PortHolder() const { return portHolder_.load(); }
  // The stale lock file the last Open removed, if it did; for the opening thread.
  std::optional<StaleLock> RemovedStaleLock() const { return staleLock_; }
  // Closes the port; what the closed connection left in ReceiveBuffer is dropped with it.
  void Close();
  // Moves queued bytes into ReceiveBuffer: at most 10000 and at most what the ring has room for;
  // the rest stays queued for the next call. The bytes moved.
  int PumpReceive();
  // Waits up to timeoutMs until the open port has bytes queued or has gone; true then.
  bool WaitForInput(int timeoutMs);
  // The device of the open port has gone, and the loss was told.
  bool LossReported() const { return lossReported_.load(); }
  // Told after a port was opened, on the opening thread.
  void SetOpenListener(std::function<void()> listener) { openListener_ = std::move(listener); }
  // Called by PumpReceive after it appended bytes; set and cleared on the pumping thread.
  void SetReceiveListener(std::function<void()> listener) {
    receiveListener_ = std::move(listener);
  }
  // Told once per opened port when the device has gone: PumpReceive saw a hang-up or error, or a
  // write did not complete. Called on the thread that saw it; set before any port is opened.
  void SetLossListener(std::function<void()> listener) { lossListener_ = std::move(listener); }
  // Bytes written (all of them), -1 when no port is open or the write did not complete.
  int32_t Write(const uint8_t* bytes, int32_t count);
  bool PortOpen() const { return portOpen_.load(std::memory_order_acquire); }
  // The number of the open port; -1 when none is open or it was opened by a path that is no
  // port number's name.
  int PortNumber() const { return PortOpen() ? portNumber_.load() : -1; }
  // Bytes moved into ReceiveBuffer since the program began.
  uint64_t ReceivedBytes() const { return receivedBytes_.load(std::memory_order_relaxed); }

private:
  void ClearReceived();
  void ReportLoss();

  ReceiveBuffer& buffer_;
  std::mutex& receiveLock_;
  std::mutex portLock_;
  SerialDevice device_;
  std::atomic<bool> portOpen_{false};
  std::atomic<OpenFailure> openFailure_{OpenFailure::None};
  std::atomic<long> portHolder_{0};
  std::optional<StaleLock> staleLock_; // written and read by the opening thread
  std::atomic<bool> lossReported_{false};
  std::atomic<int> portNumber_{-1};
  std::atomic<uint64_t> receivedBytes_{0};
  std::function<void()> receiveListener_;
  std::function<void()> lossListener_;
  std::function<void()> openListener_;
  uint8_t scratch_[kPumpLimit];
};

} // namespace vexa

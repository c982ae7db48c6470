#include "serial/SerialPort.h"

#include <algorithm>
#include <iterator>

namespace vexa {

namespace {

bool ValidSpeedIndex(int8_t speedIndex) {
  return speedIndex >= 0 && speedIndex < static_cast<int8_t>(std::size(SerialPort::kBaudRateTable));
}

} // namespace

bool SerialPort::Open(uint8_t portNumber, int8_t speedIndex) {
  return Open(SerialDevice::PortName(portNumber), speedIndex);
}

// The port lock and ReceiveLock are never held together: the reply parser may write (answering a
// probe) while it holds ReceiveLock.
bool SerialPort::Open(const std::string& path, int8_t speedIndex) {
  openFailure_ = OpenFailure::None;
  portHolder_ = 0;
  staleLock_.reset();
  if (PortOpen()) return false;
  ClearReceived();
  std::scoped_lock port(portLock_);
  if (PortOpen() || device_.IsOpen() || !ValidSpeedIndex(speedIndex)) return false;
  const bool opened = device_.Open(path);
  staleLock_ = device_.RemovedStaleLock();
  if (!opened) {
    portHolder_ = device_.Holder();
    openFailure_ = device_.Failure();
    return false;
  }
  if (!device_.Configure(kBaudRateTable[speedIndex]) || !device_.SetNonBlockingReads()) {
    device_.Close();
    openFailure_ = OpenFailure::NotAPort;
    return false;
  }
  lossReported_ = false;
  portNumber_ = SerialDevice::PortNumberOf(path).value_or(-1);
  portOpen_.store(true, std::memory_order_release);
  if (openListener_) openListener_();
  return true;
}

// Clearing the buffer also ends a payload wait of the reply parser at once.
void SerialPort::Close() {
  {
    std::scoped_lock port(portLock_);
    portOpen_.store(false, std::memory_order_release);
    device_.Close();
  }
  ClearReceived();
}

void SerialPort::ClearReceived() {
  std::scoped_lock receive(receiveLock_);
  buffer_.Clear();
}

// Called without the port lock: the listener may close the port.
void SerialPort::ReportLoss() {
  if (!lossReported_.exchange(true) && lossListener_) lossListener_();
}

// Only the port's reader pumps, and only it appends: the room measured here can only grow until
// the append.
int SerialPort::PumpReceive() {
  int taken = 0;
  bool gone = false;
  {
    std::scoped_lock port(portLock_);
    if (!device_.IsOpen()) return 0;
    int queued = device_.QueueLength();
    if (queued <= 0) {
      gone = device_.Gone();
    } else {
      int room = static_cast<int>(ReceiveBuffer::kCapacity - buffer_.Count());
      int wanted = std::min({queued, kPumpLimit, room});
      if (wanted <= 0) return 0;
      taken = device_.Read(scratch_, wanted);
      gone = taken < 0;
    }
  }
  if (gone) ReportLoss();
  if (taken <= 0) return 0;
  {
    std::scoped_lock receive(receiveLock_);
    buffer_.Append(scratch_, static_cast<uint32_t>(taken));
  }
  receivedBytes_.fetch_add(static_cast<uint64_t>(taken), std::memory_order_relaxed);
  if (receiveListener_) receiveListener_();
  return taken;
}

// The handle is taken under the port lock, the wait made without it, so that writes go on.
bool SerialPort::WaitForInput(int timeoutMs) {
  SerialDevice::WaitHandle handle;
  {
    std::scoped_lock port(portLock_);
    if (!device_.IsOpen()) return false;
    handle = device_.InputHandle();
  }
  return SerialDevice::WaitForInput(handle, timeoutMs);
}

int32_t SerialPort::Write(const uint8_t* bytes, int32_t count) {
  int32_t written = -1;
  {
    std::scoped_lock port(portLock_);
    if (!device_.IsOpen()) return -1;
    written = device_.Write(bytes, count);
  }
  if (written == count) return written;
  ReportLoss();
  return -1;
}

} // namespace vexa

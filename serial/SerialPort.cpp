#include "serial/SerialPort.h"

#include <algorithm>
#include <iterator>

namespace vexa {

namespace {

bool ValidSpeedIndex(int8_t speedIndex) {
  return speedIndex >= 0 && speedIndex < static_cast<int8_t>(std::size(SerialPort::kBaudRateTable));
}

} // namespace

// The port lock and ReceiveLock are never held together: the reply parser may write (answering a
// probe) while it holds ReceiveLock.
bool SerialPort::Open(uint8_t portNumber, int8_t speedIndex) {
  if (PortOpen()) return false;
  {
    Hold receive(receiveLock_);
    buffer_.Clear();
  }
  Hold port(portLock_);
  if (PortOpen() || device_.IsOpen() || !ValidSpeedIndex(speedIndex)) return false;
  if (!device_.Open(portNumber)) return false;
  if (!device_.Configure(kBaudRateTable[speedIndex]) || !device_.SetNonBlockingReads()) {
    device_.Close();
    return false;
  }
  portOpen_.store(true, std::memory_order_release);
  return true;
}

void SerialPort::Close() {
  Hold port(portLock_);
  portOpen_.store(false, std::memory_order_release);
  device_.Close();
}

// Only the window thread pumps, and only it appends: the room measured here can only grow
// until the append.
void SerialPort::PumpReceive() {
  int taken = 0;
  {
    Hold port(portLock_);
    if (!device_.IsOpen()) return;
    int queued = device_.QueueLength();
    if (queued <= 0) return;
    int room = static_cast<int>(ReceiveBuffer::kCapacity - buffer_.Count());
    int wanted = std::min({queued, kPumpLimit, room});
    if (wanted <= 0) return;
    taken = device_.Read(scratch_, wanted);
  }
  if (taken <= 0) return;
  {
    Hold receive(receiveLock_);
    buffer_.Append(scratch_, static_cast<uint32_t>(taken));
  }
  if (receiveListener_) receiveListener_();
}

int32_t SerialPort::Write(const uint8_t* bytes, int32_t count) {
  Hold port(portLock_);
  if (!device_.IsOpen()) return -1;
  return device_.Write(bytes, count);
}

} // namespace vexa

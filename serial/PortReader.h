#pragma once
// PortReader: the thread that reads the session's port. It waits on the open port until bytes
// come (poll on POSIX) and moves them into the receive buffer at once; a hang-up or a read error
// reports the device lost. With no port open, or once the loss was told, it waits to be woken by
// the next open. It never spins: every loop waits on the port or on a wake.
#include "platform/Thread.h"
#include "serial/SerialPort.h"
#include "serial/SerialTiming.h"

namespace vexa {

class PortReader : public TThread {
public:
  explicit PortReader(SerialPort& port);
  ~PortReader() override;

protected:
  void Execute() override;

private:
  SerialPort& port_;
};

} // namespace vexa

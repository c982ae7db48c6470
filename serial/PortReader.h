#pragma once
// PortReader: the thread that reads the session's port. It waits on the open port until bytes
// come (poll on POSIX) and moves them into the receive buffer at once; a hang-up or a read error
// reports the device lost. With no port open, or once the loss was told, it waits to be woken by
// the next open. It never spins: every loop waits on the port or on a wake.
#include <stop_token>
#include <thread>

#include "os/Wakeup.h"
#include "serial/SerialPort.h"
#include "serial/SerialTiming.h"

namespace vexa {

class PortReader {
public:
  explicit PortReader(SerialPort& port);
  // Stops and joins the thread.
  ~PortReader();
  PortReader(const PortReader&) = delete;
  PortReader& operator=(const PortReader&) = delete;

  // A port was opened: a wait for one ends at once; any thread.
  void Wake() { wakeup_.Wake(); }

private:
  void Run(std::stop_token stop);

  SerialPort& port_;
  Wakeup wakeup_;
  std::jthread thread_;
};

} // namespace vexa

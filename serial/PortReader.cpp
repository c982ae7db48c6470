#include "serial/PortReader.h"

namespace vexa {

PortReader::PortReader(SerialPort& port)
    : port_(port),
      thread_(NamedThread("PortReader", [this](std::stop_token stop) { Run(std::move(stop)); })) {}

PortReader::~PortReader() {
  thread_.request_stop();
  thread_.join();
}

void PortReader::Run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    if (!port_.PortOpen() || port_.LossReported()) {
      if (!wakeup_.Wait(stop, timing::kPortClosedWaitMs)) return;
      continue;
    }
    if (!port_.WaitForInput(timing::kPortInputWaitMs)) continue;
    // Input waits but none was taken: the buffer is full, or the port has just gone.
    if (port_.PumpReceive() == 0 && !port_.LossReported() &&
        !wakeup_.Sleep(stop, timing::kFullBufferWaitMs))
      return;
  }
}

} // namespace vexa

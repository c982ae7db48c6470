#include "serial/PortReader.h"

namespace vexa {

PortReader::PortReader(SerialPort& port) : TThread("PortReader", false), port_(port) { Start(); }

PortReader::~PortReader() { Terminate(); }

void PortReader::Execute() {
  while (!StopRequested()) {
    if (!port_.PortOpen() || port_.LossReported()) {
      if (!WaitForWake(timing::kPortClosedWaitMs)) return;
      continue;
    }
    if (!port_.WaitForInput(timing::kPortInputWaitMs)) continue;
    // Input waits but none was taken: the buffer is full, or the port has just gone.
    if (port_.PumpReceive() == 0 && !port_.LossReported() && !Sleep(timing::kFullBufferWaitMs))
      return;
  }
}

} // namespace vexa

#pragma once
// What a connect found on the ports it tried: the port whose device answered, and those it
// passed over because they could not be opened.
#include <string>
#include <vector>

#include "os/SerialDevice.h"
#include "serial/PortRefusals.h"

namespace vexa {

struct ScanReport {
  std::string answered;              // empty when no device answered
  std::vector<BusyPort> inUse;       // held by another program
  std::vector<std::string> denied;   // the user may not open them
  std::vector<std::string> missing;  // a port asked for by name that does not exist
  std::vector<std::string> notPorts; // a port asked for by name that is no serial device
  std::vector<StaleLock> staleLocks; // lock files of ports tried, found stale and removed
};

} // namespace vexa

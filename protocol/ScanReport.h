#pragma once
// What a connect found on the ports it tried: the port whose device answered, and those it
// passed over because they could not be opened; and the texts that tell the user about them.
#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct BusyPort {
  std::string name;
  long holder = 0;  // the process holding it; 0 when not known
};

struct ScanReport {
  std::string answered;              // empty when no device answered
  std::vector<BusyPort> inUse;       // held by another program
  std::vector<std::string> denied;   // the user may not open them
  std::vector<std::string> missing;  // a port asked for by name that does not exist
};

// "The serial port ... could not be opened: you have no access to it. On Debian, ..."
std::string AccessDeniedText(const std::vector<std::string>& ports);
// "The serial port ... is in use by another program (process ...). ..."
std::string InUseText(const std::vector<BusyPort>& ports);
// Why nothing was found where a port was passed over (in use, then no access); nothing when none
// was, so that there is simply no microscope.
std::optional<std::string> PassedOverText(const ScanReport& report);

} // namespace vexa

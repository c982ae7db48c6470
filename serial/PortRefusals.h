#pragma once
// Ports that could not be opened, and the texts that tell the user why: held by another
// program, or closed to the user.
#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct BusyPort {
  std::string name;
  long holder = 0; // the process holding it; 0 when not known
};

// "The serial port ... could not be opened: you have no access to it. On Debian, ..."
std::string AccessDeniedText(const std::vector<std::string>& ports);
// "The serial port ... is in use by another program (process ...). ..."
std::string InUseText(const std::vector<BusyPort>& ports);
// Why nothing was found where ports were passed over (in use, then no access); nothing when none
// was, so that there is simply no microscope.
std::optional<std::string> PassedOverText(const std::vector<BusyPort>& inUse,
                                          const std::vector<std::string>& denied);

} // namespace vexa

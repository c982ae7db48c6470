#include "os/UsbBridge.h"

namespace vexa {

// The port name tells nothing of its bridge here.
std::optional<UsbId> UsbBridgeOf(const std::string&) { return std::nullopt; }

} // namespace vexa

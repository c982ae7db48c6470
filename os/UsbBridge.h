#pragma once
// The USB bridge behind a serial device, as the system describes it: on Linux its vendor and
// product id from sysfs (the folder VEXA_SYSFS_DIR names, which only tests set; /sys otherwise).
// Elsewhere, and for a device that is no USB device's (a pseudo-terminal, a built-in port), the
// system says nothing.
#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

struct UsbId {
  uint16_t vendor = 0;
  uint16_t product = 0;
  bool operator==(const UsbId&) const = default;
};

// The id of the USB device devicePath (any path leading to a serial device) belongs to.
std::optional<UsbId> UsbBridgeOf(const std::string& devicePath);

} // namespace vexa

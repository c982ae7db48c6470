#pragma once
// The order in which a connect scans the ports.
#include <cstdint>
#include <string>
#include <vector>

#include "os/UsbBridge.h"

namespace vexa {

// The USB serial bridge the microscope is built with.
constexpr UsbId kMicroscopeBridge{0x10c4, 0xea60};

// The names of ports 0 to 255: first those whose USB bridge is the microscope's, then the others
// (other serial devices, and those the system says nothing about), each group in number order.
std::vector<std::string> ScanOrder();

} // namespace vexa

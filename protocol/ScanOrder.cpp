/*
 * Lists the names of ports 0 to 255, those behind the microscope's USB bridge first; appending
 * keeps each group in number order.
 */
#include "protocol/ScanOrder.h"

#include "os/SerialDevice.h"

namespace vexa {

std::vector<std::string> ScanOrder() {
  std::vector<std::string> bridged, others;
  for (int number = 0; number <= 255; ++number) {
    std::string name = SerialDevice::PortName(number);
    auto& group = UsbBridgeOf(name) == kMicroscopeBridge ? bridged : others;
    group.push_back(std::move(name));
  }
  bridged.insert(bridged.end(), others.begin(), others.end());
  return bridged;
}

} // namespace vexa

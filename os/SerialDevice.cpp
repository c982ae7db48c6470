/*
 * Platform-independent SerialDevice parts: reverse port-name lookup and recording why an Open
 * failed.
 */
#include "os/SerialDevice.h"

namespace vexa {

std::optional<int> SerialDevice::PortNumberOf(const std::string& name) {
  // Only numbers 0 to 255 are tried, so higher port names give nothing.
  for (int number = 0; number <= 255; ++number)
    if (PortName(number) == name) return number;
  return std::nullopt;
}

bool SerialDevice::Refuse(OpenFailure failure, long holder) {
  failure_ = failure;
  holder_ = holder;
  return false;
}

} // namespace vexa

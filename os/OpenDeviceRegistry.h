#pragma once
// The serial devices this process holds open, by an identity of the device (whatever name led
// to it). The system does not always refuse a second open of a device the process holds (a
// privileged process on POSIX, any process under Wine), so the second open is refused here.
#include <mutex>
#include <set>
#include <string>

namespace vexa {

class OpenDeviceRegistry {
public:
  static OpenDeviceRegistry& Instance();

  // false when the device is already held.
  bool Claim(const std::string& device);
  void Release(const std::string& device);

private:
  std::mutex mutex_;
  std::set<std::string> held_;
};

} // namespace vexa

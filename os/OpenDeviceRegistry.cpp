/*
 * Keeps the one process-wide set of claimed device identities, guarded by a mutex so threads may
 * claim and release concurrently.
 */
#include "os/OpenDeviceRegistry.h"

namespace vexa {

OpenDeviceRegistry& OpenDeviceRegistry::Instance() {
  static OpenDeviceRegistry registry;
  return registry;
}

bool OpenDeviceRegistry::Claim(const std::string& device) {
  std::scoped_lock hold(mutex_);
  // The insert fails for an identity already in the set.
  return held_.insert(device).second;
}

void OpenDeviceRegistry::Release(const std::string& device) {
  std::scoped_lock hold(mutex_);
  held_.erase(device);
}

} // namespace vexa

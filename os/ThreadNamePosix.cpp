#include "os/ThreadName.h"

#include <pthread.h>

namespace vexa {

void NameCurrentThread(const std::string& name) {
  // The kernel keeps at most 15 characters of a thread name.
  constexpr size_t kMaxNameLength = 15;
  pthread_setname_np(pthread_self(), name.substr(0, kMaxNameLength).c_str());
}

} // namespace vexa

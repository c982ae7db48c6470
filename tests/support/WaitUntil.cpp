#include "tests/support/WaitUntil.h"

#include <thread>

namespace vexa::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               const std::function<void()>& between) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // After the deadline the condition is checked once more, so a change during the last 2 ms pause
  // still counts.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    if (between) between();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

} // namespace vexa::test

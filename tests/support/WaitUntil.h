#pragma once
// Waiting for an event rather than for a time: the tests run on slow, loaded machines, where
// any fixed pause can be too short.
#include <chrono>
#include <functional>

namespace vexa::test {

// How long a test waits for something that should happen; only reached when it never does.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);

// Checks condition every few milliseconds, running between() before each pause; true as soon
// as it holds, false when it still does not hold once limit has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience,
               const std::function<void()>& between = {});

} // namespace vexa::test

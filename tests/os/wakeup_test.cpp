/*
 * Tests Wakeup, the stop-aware sleep and wait of a worker thread, and NamedThread, which starts a
 * std::jthread under a name. Each test makes a Worker whose body runs on that thread with the
 * worker's Wakeup and the thread's stop token, and it keeps in step with the body through atomics
 * polled by WaitUntil. Together the tests fix the contract: a stop ends Sleep, Wait and WaitFor
 * promptly and is reported, a Wake does not shorten Sleep, and each Wake ends exactly one WaitFor,
 * either the current one or the next.
 */
#include "os/Wakeup.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vexa {
namespace {

// The calling thread's name as debuggers and system tools see it.
std::string CurrentThreadName() {
#ifdef _WIN32
  using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // GetThreadDescription is looked up at run time, so where kernel32 lacks it the name is simply
  // empty.
  const auto found = reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription"));
  const auto getDescription = reinterpret_cast<GetThreadDescriptionFunction>(found);
  PWSTR wide = nullptr;
  if (!getDescription || FAILED(getDescription(GetCurrentThread(), &wide))) return {};
  std::string name;
  for (PWSTR c = wide; *c; ++c) name += static_cast<char>(*c); // our names are ASCII
  // The system allocates the description, and it is released with LocalFree.
  LocalFree(wide);
  return name;
#else
  // Linux limits a thread name to 16 bytes including its terminator, so 32 bytes is enough room.
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
#endif
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::kPatience;
using test::WaitUntil;

// A worker whose body is given by the test, with the Wakeup it waits on.
struct Worker {
  // wakeup is declared before thread, so it exists before the body starts and outlives the
  // jthread, whose destructor requests a stop and joins.
  explicit Worker(std::function<void(Worker&, std::stop_token)> body,
                  std::string name = "ScriptedThread")
      : thread(NamedThread(std::move(name),
                           [this, body = std::move(body)](std::stop_token stop) { body(*this, stop); })) {}
  Wakeup wakeup;
  std::jthread thread;
};

TEST(Wakeup, AStartedWorkerRunsAtOnce) {
  std::atomic<bool> ran{false};
  Worker worker([&](Worker&, std::stop_token) { ran = true; });
  EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
}

struct WaitCase {
  const char* what;
  std::function<bool(Worker&, std::stop_token)> wait;
};

class StopEndsWaits : public testing::TestWithParam<WaitCase> {};

TEST_P(StopEndsWaits, PromptlyAndReportsTheStop) {
  std::atomic<bool> waiting{false}, finished{false}, waitResult{true};
  Worker worker([&](Worker& self, std::stop_token stop) {
    waiting = true;
    waitResult = GetParam().wait(self, stop);
    finished = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
  // The 20 ms let the worker get from setting waiting into the wait itself, so the stop arrives
  // during the wait rather than before it.
  std::this_thread::sleep_for(20ms);
  const auto start = Clock::now();
  worker.thread.request_stop();
  worker.thread.join();
  EXPECT_LT(Clock::now() - start, kPatience) << GetParam().what; // against a wait of ten minutes
  EXPECT_TRUE(finished);
  // A wait ended by a stop returns false.
  EXPECT_FALSE(waitResult);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopEndsWaits,
    testing::Values(
        WaitCase{"sleep",
                 [](Worker& self, std::stop_token stop) { return self.wakeup.Sleep(stop, 600000); }},
        WaitCase{"wait for wake", [](Worker& self, std::stop_token stop) {
                   return self.wakeup.Wait(stop, 600000);
                 }}));

TEST(Wakeup, WaitsAfterAStopReturnAtOnce) {
  std::atomic<bool> sleepResult{true}, waitResult{true}, done{false}, running{false};
  Worker worker([&](Worker& self, std::stop_token stop) {
    running = true;
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    // The stop was requested before these calls, so each must return at once and report the stop.
    sleepResult = self.wakeup.Sleep(stop, 600000);
    // waitResult is true for any outcome except Stopped, so false is expected here.
    waitResult = self.wakeup.WaitFor(stop, 600000) != Wakeup::Waited::Stopped;
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return running.load(); }));
  std::thread stopper([&] {
    worker.thread.request_stop();
    worker.thread.join();
  });
  stopper.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(sleepResult);
  EXPECT_FALSE(waitResult);
}

TEST(Wakeup, SleepWithoutStopLastsItsTimeThoughWoken) {
  std::atomic<bool> result{false}, sleeping{false};
  std::atomic<long long> sleptMs{0};
  Worker worker([&](Worker& self, std::stop_token stop) {
    const auto start = Clock::now();
    sleeping = true;
    // A Wake given during this Sleep must not end it: the sleep still returns true, after at least
    // 50 ms.
    result = self.wakeup.Sleep(stop, 50);
    sleptMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  });
  ASSERT_TRUE(WaitUntil([&] { return sleeping.load(); }));
  worker.wakeup.Wake();
  // sleptMs becomes nonzero only once the sleep is over, so it doubles as the signal that the
  // worker has finished.
  ASSERT_TRUE(WaitUntil([&] { return sleptMs > 0; }));
  EXPECT_TRUE(result);
  EXPECT_GE(sleptMs, 50);
}

// A wake ends the wait it meets at once; a wake given before the wait ends that wait, once.
TEST(Wakeup, WakeEndsTheCurrentOrNextWaitOnce) {
  std::atomic<int> stage{0};
  std::atomic<long long> thirdWaitMs{0};
  std::atomic<bool> firstWoken{false}, secondWoken{false}, thirdElapsed{false};
  Worker worker([&](Worker& self, std::stop_token stop) {
    while (stage != 1) std::this_thread::sleep_for(1ms);
    // The wake was given before: returns at once.
    firstWoken = self.wakeup.WaitFor(stop, 600000) == Wakeup::Waited::Woken;
    stage = 2;
    secondWoken = self.wakeup.WaitFor(stop, 600000) == Wakeup::Waited::Woken; // the second wake
    const auto start = Clock::now();
    thirdElapsed = self.wakeup.WaitFor(stop, 50) == Wakeup::Waited::Elapsed; // none left over
    thirdWaitMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  });
  // This wake comes before the worker reaches its first WaitFor, which setting stage to 1 then
  // releases.
  worker.wakeup.Wake();
  stage = 1;
  ASSERT_TRUE(WaitUntil([&] { return stage == 2; }));
  // Gives the worker time to enter the second WaitFor, so the second wake meets a wait that is
  // already running.
  std::this_thread::sleep_for(20ms);
  worker.wakeup.Wake();
  ASSERT_TRUE(WaitUntil([&] { return thirdWaitMs > 0; }));
  EXPECT_TRUE(firstWoken);
  EXPECT_TRUE(secondWoken);
  EXPECT_TRUE(thirdElapsed);
  EXPECT_GE(thirdWaitMs, 50);
}

TEST(Wakeup, ANamedThreadCarriesItsNameForDebuggers) {
  std::string seen;
  std::atomic<bool> done{false};
  Worker worker(
      [&](Worker&, std::stop_token) {
        seen = CurrentThreadName();
        done = true;
      },
      "ReplyParserThrd");
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.thread.join();
  EXPECT_EQ(seen, "ReplyParserThrd");
}

} // namespace
} // namespace vexa

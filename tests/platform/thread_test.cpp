/*
 * Checks the behaviour of the TThread worker-thread base class through a subclass whose body each
 * test supplies. It covers starting suspended or running, self-suspension and Resume, timed
 * sleeps, wakes, and the name the thread carries. Terminate is expected to end any sleep,
 * suspension or wait at once and to return only after the body has finished. The tests and the
 * body coordinate through atomics polled by WaitUntil, with short fixed sleeps where something
 * must be shown not to happen.
 */
#include "platform/Thread.h"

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
  // The function is looked up at run time, so the helper returns an empty name where kernel32 does
  // not export it instead of failing to load.
  const auto found = reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription"));
  const auto getDescription = reinterpret_cast<GetThreadDescriptionFunction>(found);
  PWSTR wide = nullptr;
  if (!getDescription || FAILED(getDescription(GetCurrentThread(), &wide))) return {};
  std::string name;
  for (PWSTR c = wide; *c; ++c) name += static_cast<char>(*c); // our names are ASCII
  // The description buffer is allocated by the system and is released with LocalFree.
  LocalFree(wide);
  return name;
#else
  // Linux limits thread names to 16 bytes including the terminator, so "DataProcThread" (14
  // characters) fits; the 32-byte buffer leaves room.
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
#endif
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::kPatience;
using test::WaitUntil;

// How long something that must not happen is given to happen anyway.
constexpr auto kQuietPeriod = 200ms;

// A thread whose body is given by the test; it exposes the protected waits to the body.
class ScriptedThread : public TThread {
public:
  // Start runs here, after body_ is set, so the thread can never call Execute before the lambda it
  // runs exists.
  ScriptedThread(bool createSuspended, std::function<void(ScriptedThread&)> body,
                 std::string name = "ScriptedThread")
      : TThread(std::move(name), createSuspended), body_(std::move(body)) {
    Start();
  }
  // Stops and finishes the thread before body_ and this object are destroyed; the tests below show
  // that Terminate returns only after the body has ended.
  ~ScriptedThread() override { Terminate(); }

  // As the tests below show, each wait returns false when it was ended by a stop request; Suspend
  // returns true after a Resume, and Sleep returns true when its full time has passed.
  bool SuspendSelf() { return Suspend(); }
  bool SleepSelf(int ms) { return Sleep(ms); }
  bool WaitForWakeSelf(int ms) { return WaitForWake(ms); }

private:
  void Execute() override { body_(*this); }
  std::function<void(ScriptedThread&)> body_;
};

TEST(Thread, CreatedSuspendedRunsNothingUntilResumed) {
  std::atomic<bool> ran{false};
  ScriptedThread thread(true, [&](ScriptedThread&) { ran = true; });
  // Gives a wrongly started body time to run, so the false below means something.
  std::this_thread::sleep_for(kQuietPeriod);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(thread.Suspended());
  thread.Resume();
  EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
}

TEST(Thread, CreatedRunningStartsAtOnce) {
  std::atomic<bool> ran{false};
  ScriptedThread thread(false, [&](ScriptedThread&) { ran = true; });
  EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
}

// The body has not run when Terminate is called, and the destructor's second Terminate must not
// start it either.
TEST(Thread, TerminateBeforeResumeNeverRunsTheBody) {
  std::atomic<bool> ran{false};
  {
    ScriptedThread thread(true, [&](ScriptedThread&) { ran = true; });
    thread.Terminate();
  }
  EXPECT_FALSE(ran);
}

TEST(Thread, ResumeOfARunningThreadIsNotRemembered) {
  std::atomic<bool> go{false}, resumed{false};
  // The loop keeps the body running until the Resume below has been given, so that Resume meets a
  // running thread.
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    while (!go) self.SleepSelf(1);
    if (self.SuspendSelf()) resumed = true;
  });
  thread.Resume(); // while it runs: no effect on the later Suspend
  go = true;
  ASSERT_TRUE(WaitUntil([&] { return thread.Suspended(); }));
  // Had the earlier Resume been stored, the suspension would already have ended during this pause.
  std::this_thread::sleep_for(kQuietPeriod);
  EXPECT_FALSE(resumed);
  thread.Resume();
  EXPECT_TRUE(WaitUntil([&] { return resumed.load(); }));
}

TEST(Thread, SuspendsItselfAndRunsAgainOnEachResume) {
  std::atomic<int> rounds{0};
  // The do-while counts one round before the first suspension and one more after each Resume, so
  // three resumes lead to rounds == 4; the destructor's Terminate then ends the last suspension,
  // and the false result ends the loop.
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    do ++rounds;
    while (self.SuspendSelf());
  });
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(WaitUntil([&] { return rounds == round && thread.Suspended(); })) << round;
    // A pause while the thread is suspended, to show that no extra round starts without a Resume.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(rounds, round);
    thread.Resume();
  }
  EXPECT_TRUE(WaitUntil([&] { return rounds == 4; }));
}

struct WaitCase {
  const char* what;
  std::function<bool(ScriptedThread&)> wait;
};

class TerminateEndsWaits : public testing::TestWithParam<WaitCase> {};

TEST_P(TerminateEndsWaits, PromptlyAndReportsTheStop) {
  // waitResult starts as true, so the false expected later can only come from the wait reporting
  // the stop.
  std::atomic<bool> waiting{false}, finished{false}, waitResult{true};
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    waiting = true;
    waitResult = GetParam().wait(self);
    finished = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
  // Gives the body time to enter the wait after setting the flag, so Terminate usually meets the
  // thread inside it.
  std::this_thread::sleep_for(20ms);
  const auto start = Clock::now();
  thread.Terminate();
  EXPECT_LT(Clock::now() - start, kPatience) << GetParam().what; // against a wait of ten minutes
  // finished is already true right after Terminate, so Terminate waited for the body to end.
  EXPECT_TRUE(finished);
  EXPECT_FALSE(waitResult);
  EXPECT_TRUE(thread.StopRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TerminateEndsWaits,
    testing::Values(WaitCase{"sleep", [](ScriptedThread& self) { return self.SleepSelf(600000); }},
                    WaitCase{"suspend", [](ScriptedThread& self) { return self.SuspendSelf(); }},
                    WaitCase{"wait for wake",
                             [](ScriptedThread& self) { return self.WaitForWakeSelf(600000); }}));

TEST(Thread, SleepAfterAStopReturnsAtOnce) {
  std::atomic<bool> secondSleep{true};
  std::atomic<bool> done{false};
  std::atomic<bool> running{false};
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    running = true;
    while (!self.StopRequested()) std::this_thread::sleep_for(1ms);
    secondSleep = self.SleepSelf(600000);
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return running.load(); }));
  // Terminate is called from a third thread; it still has to wait for the body, and it would hang
  // for ten minutes if the later Sleep ignored the earlier stop.
  std::thread stopper([&] { thread.Terminate(); });
  stopper.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(secondSleep);
}

TEST(Thread, SleepWithoutStopLastsItsTime) {
  std::atomic<bool> result{false};
  std::atomic<long long> sleptMs{0};
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    const auto start = Clock::now();
    result = self.SleepSelf(50);
    sleptMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  });
  // sleptMs is written last, and a 50 ms sleep makes it at least 50, so a non-zero value marks the
  // end of the body.
  ASSERT_TRUE(WaitUntil([&] { return sleptMs > 0; }));
  EXPECT_TRUE(result);
  EXPECT_GE(sleptMs, 50);
}

// A wake ends the wait it meets at once; a wake given before the wait ends that wait, once.
TEST(Thread, WakeEndsTheCurrentOrNextWaitOnce) {
  std::atomic<int> stage{0};
  std::atomic<long long> secondWaitMs{0};
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    while (stage != 1) std::this_thread::sleep_for(1ms);
    // The Wake given before stage was set to 1 is kept and consumed here.
    self.WaitForWakeSelf(600000); // the wake was given before: returns at once
    stage = 2;
    self.WaitForWakeSelf(600000); // ended by the second wake
    const auto start = Clock::now();
    // Both wakes have been consumed by now, so this wait lasts its full 50 ms.
    self.WaitForWakeSelf(50); // no wake left over: lasts its time
    secondWaitMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  });
  thread.Wake();
  stage = 1;
  ASSERT_TRUE(WaitUntil([&] { return stage == 2; }));
  // Lets the body enter its second wait, so this Wake ends a running wait instead of being stored.
  std::this_thread::sleep_for(20ms);
  thread.Wake();
  ASSERT_TRUE(WaitUntil([&] { return secondWaitMs > 0; }));
  EXPECT_GE(secondWaitMs, 50);
}

TEST(Thread, TerminateIsIdempotentAndMayBeCalledByTheThreadItself) {
  std::atomic<bool> after{false};
  ScriptedThread thread(false, [&](ScriptedThread& self) {
    // Called from the thread itself, Terminate must not wait for its own body to end; setting
    // after shows the body keeps running after the call.
    self.Terminate();
    after = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return after.load(); }));
  thread.Terminate();
  thread.Terminate();
  EXPECT_TRUE(thread.StopRequested());
}

// The name given to the constructor must reach the operating system, where CurrentThreadName reads
// it back from inside the body.
TEST(Thread, CarriesItsNameForDebuggers) {
  std::string seen;
  std::atomic<bool> done{false};
  ScriptedThread thread(
      false,
      [&](ScriptedThread&) {
        seen = CurrentThreadName();
        done = true;
      },
      "DataProcThread");
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  thread.Terminate();
  EXPECT_EQ(seen, "DataProcThread");
}

} // namespace
} // namespace vexa

// The command engine: one procedure per request, ReqNone after it, requests stored while a
// procedure runs are dropped, and a resume of the running thread changes nothing.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "protocol/CmdProcThread.h"
#include "tests/support/WaitUntil.h"

using namespace std::chrono;
using namespace vexa;

namespace {

struct Engine {
  CommandRequestSlot request{ReqNone};
  std::mutex mutex;
  std::vector<uint16_t> ran;
  std::atomic<bool> hold{false};
  TCmdProcThread thread{request, [this](uint16_t code) {
                          {
                            std::lock_guard<std::mutex> lock(mutex);
                            ran.push_back(code);
                          }
                          while (hold.load()) std::this_thread::sleep_for(milliseconds(1));
                        }};

  std::vector<uint16_t> Ran() {
    std::lock_guard<std::mutex> lock(mutex);
    return ran;
  }
  bool WaitIdle() {
    return test::WaitUntil([this] { return thread.Suspended() && request.load() == ReqNone; });
  }
};

} // namespace

TEST(Engine, CreatedSuspendedRunsOneProcedurePerRequestAndClearsIt) {
  Engine engine;
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_TRUE(engine.Ran().empty());
  EXPECT_TRUE(engine.thread.Suspended());
  engine.thread.Request(ReqKeyUp);
  ASSERT_TRUE(engine.WaitIdle());
  engine.thread.Request(ReqKeyZoomIn);
  ASSERT_TRUE(engine.WaitIdle());
  EXPECT_EQ(engine.Ran(), (std::vector<uint16_t>{ReqKeyUp, ReqKeyZoomIn}));
}

TEST(Engine, ARequestStoredWhileAProcedureRunsIsDropped) {
  Engine engine;
  engine.hold = true;
  engine.thread.Request(ReqDownloadAll);
  ASSERT_TRUE(test::WaitUntil([&] { return !engine.Ran().empty(); }));
  engine.thread.Request(ReqKeyZoomIn);  // stored, and the resume of a running thread does nothing
  EXPECT_EQ(engine.request.load(), ReqKeyZoomIn);
  engine.hold = false;
  ASSERT_TRUE(engine.WaitIdle());
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(engine.Ran(), std::vector<uint16_t>{ReqDownloadAll});
}

TEST(Engine, AStopRequestStoredWithoutResumeStaysUntilOverwritten) {
  Engine engine;
  engine.request.store(ReqLiveViewStop);
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(engine.request.load(), ReqLiveViewStop);
  EXPECT_TRUE(engine.Ran().empty());
  engine.thread.Request(ReqKeyLock);
  ASSERT_TRUE(engine.WaitIdle());
  EXPECT_EQ(engine.Ran(), std::vector<uint16_t>{ReqKeyLock});
}

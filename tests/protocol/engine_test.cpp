// The command engine: one procedure per command, the mailbox empty after it, commands stored
// while a procedure runs are dropped, and a resume of the running thread changes nothing.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "protocol/CmdProcThread.h"
#include "tests/support/WaitUntil.h"

using namespace std::chrono;
using namespace vexa;

namespace {

// The command's index among the alternatives, and for a key its key.
struct RanCommand {
  size_t kind;
  std::optional<RemoteKey> key;
  bool operator==(const RanCommand&) const = default;
};

RanCommand RanOf(const Command& command) {
  const auto* press = std::get_if<command::PressKey>(&command);
  return {command.index(), press ? std::optional<RemoteKey>(press->key) : std::nullopt};
}

struct Engine {
  CommandMailbox mailbox;
  std::mutex mutex;
  std::vector<RanCommand> ran;
  std::atomic<bool> hold{false};
  TCmdProcThread thread{mailbox, [this](const Command& command) {
                          {
                            std::lock_guard<std::mutex> lock(mutex);
                            ran.push_back(RanOf(command));
                          }
                          while (hold.load()) std::this_thread::sleep_for(milliseconds(1));
                        }};

  std::vector<RanCommand> Ran() {
    std::lock_guard<std::mutex> lock(mutex);
    return ran;
  }
  bool WaitIdle() {
    return test::WaitUntil([this] { return thread.Suspended() && mailbox.Empty(); });
  }
};

const Command kKeyUp = command::PressKey{RemoteKey::Up};
const Command kZoomIn = command::PressKey{RemoteKey::ZoomIn};

} // namespace

TEST(Engine, CreatedSuspendedRunsOneProcedurePerRequestAndClearsIt) {
  Engine engine;
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_TRUE(engine.Ran().empty());
  EXPECT_TRUE(engine.thread.Suspended());
  engine.thread.Request(kKeyUp);
  ASSERT_TRUE(engine.WaitIdle());
  engine.thread.Request(kZoomIn);
  ASSERT_TRUE(engine.WaitIdle());
  EXPECT_EQ(engine.Ran(), (std::vector<RanCommand>{RanOf(kKeyUp), RanOf(kZoomIn)}));
}

TEST(Engine, ARequestStoredWhileAProcedureRunsIsDropped) {
  Engine engine;
  engine.hold = true;
  engine.thread.Request(command::DownloadAll{});
  ASSERT_TRUE(test::WaitUntil([&] { return !engine.Ran().empty(); }));
  engine.thread.Request(kZoomIn); // stored, and the resume of a running thread does nothing
  EXPECT_TRUE(engine.mailbox.Holds<command::PressKey>());
  engine.hold = false;
  ASSERT_TRUE(engine.WaitIdle());
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(engine.Ran(), std::vector<RanCommand>{RanOf(command::DownloadAll{})});
}

TEST(Engine, AStopRequestStoredWithoutResumeStaysUntilOverwritten) {
  Engine engine;
  engine.mailbox.Store(command::StopLiveView{});
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_TRUE(engine.mailbox.Holds<command::StopLiveView>());
  EXPECT_TRUE(engine.Ran().empty());
  const Command lock = command::PressKey{RemoteKey::Lock};
  engine.thread.Request(lock);
  ASSERT_TRUE(engine.WaitIdle());
  EXPECT_EQ(engine.Ran(), std::vector<RanCommand>{RanOf(lock)});
}

// The keeper's store never replaces a waiting command; a key's pause replaces only a live view.
TEST(Engine, TheMailboxKeepsAWaitingKeyFromTheKeeper) {
  CommandMailbox mailbox;
  mailbox.StoreIfEmpty(command::StartLiveView{});
  EXPECT_TRUE(mailbox.Holds<command::StartLiveView>());
  mailbox.Store(kKeyUp);
  mailbox.StoreIfEmpty(command::StartLiveView{});
  EXPECT_TRUE(mailbox.Holds<command::PressKey>());
  mailbox.Replace<command::StartLiveView>(command::StopLiveView{});
  EXPECT_TRUE(mailbox.Holds<command::PressKey>());
  mailbox.Store(command::StartLiveView{});
  mailbox.Replace<command::StartLiveView>(command::StopLiveView{});
  EXPECT_TRUE(mailbox.Holds<command::StopLiveView>());
}

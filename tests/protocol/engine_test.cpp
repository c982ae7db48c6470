// The command engine: one procedure per command, the mailbox empty after it, commands stored
// while a procedure runs are dropped, a resume of the running thread changes nothing, the
// follow-up runs after each command, and a stop ends every wait.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "protocol/CommandThread.h"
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
  CommandThread thread{mailbox, [this](const Command& command) {
                          {
                            std::scoped_lock lock(mutex);
                            ran.push_back(RanOf(command));
                          }
                          while (hold.load()) std::this_thread::sleep_for(milliseconds(1));
                        }};

  std::vector<RanCommand> Ran() {
    std::scoped_lock lock(mutex);
    return ran;
  }
  bool WaitIdle() {
    return test::WaitUntil([this] { return thread.Idle() && mailbox.Empty(); });
  }
};

const Command kKeyUp = command::PressKey{RemoteKey::Up};
const Command kZoomIn = command::PressKey{RemoteKey::ZoomIn};

} // namespace

TEST(Engine, CreatedWaitingRunsOneProcedurePerRequestAndClearsIt) {
  Engine engine;
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_TRUE(engine.Ran().empty());
  EXPECT_TRUE(engine.thread.Idle());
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

// What follows a command runs at once after it, until the follow-up has nothing more.
TEST(Engine, TheFollowUpRunsAfterEachCommandUntilItHasNothingMore) {
  CommandMailbox mailbox;
  std::mutex mutex;
  std::vector<RanCommand> ran;
  int followUps = 0;
  std::atomic<int> waits{0};
  CommandThread thread{mailbox,
                       [&](const Command& command) {
                         std::scoped_lock lock(mutex);
                         ran.push_back(RanOf(command));
                       },
                       [&] {
                         if (++followUps > 2) return false;
                         mailbox.Store(followUps == 1 ? kZoomIn : kKeyUp);
                         return true;
                       },
                       [&] { ++waits; }};
  ASSERT_TRUE(test::WaitUntil([&] { return waits.load() == 1; })) << "told as it first waits";
  thread.Request(command::DownloadAll{});
  ASSERT_TRUE(test::WaitUntil([&] { return waits.load() == 2 && thread.Idle(); }));
  std::scoped_lock lock(mutex);
  EXPECT_EQ(ran, (std::vector<RanCommand>{RanOf(command::DownloadAll{}), RanOf(kZoomIn),
                                          RanOf(kKeyUp)}));
  EXPECT_TRUE(mailbox.Empty());
}

// A request that comes after a procedure's mailbox was cleared is carried out, not left waiting.
TEST(Engine, ARequestAfterTheClearIsCarriedOut) {
  CommandMailbox mailbox;
  std::atomic<int> ran{0};
  std::atomic<bool> requestInFollowUp{true};
  CommandThread* self = nullptr;
  CommandThread thread{mailbox, [&](const Command&) { ++ran; },
                       [&] {
                         // Between the clear and the wait, as a client's click may come.
                         if (requestInFollowUp.exchange(false)) self->Request(kKeyUp);
                         return false;
                       }};
  self = &thread;
  thread.Request(kZoomIn);
  EXPECT_TRUE(test::WaitUntil([&] { return ran.load() == 2 && thread.Idle(); }));
}

// A stop ends a procedure's sleep and wait at once, and the thread with them.
TEST(Engine, AStopEndsTheProceduresWaitsAtOnce) {
  CommandMailbox mailbox;
  std::atomic<bool> sleeping{false};
  std::atomic<int> results{0};
  CommandThread* self = nullptr;
  auto thread = std::make_unique<CommandThread>(mailbox, [&](const Command&) {
    sleeping = true;
    if (!self->SleepMs(600000)) ++results;
    if (!self->WaitMs(600000)) ++results;
  });
  self = thread.get();
  thread->Request(kKeyUp);
  ASSERT_TRUE(test::WaitUntil([&] { return sleeping.load(); }));
  const auto start = steady_clock::now();
  thread.reset();
  EXPECT_LT(steady_clock::now() - start, test::kPatience);
  EXPECT_EQ(results.load(), 2);
}

// A wake ends a procedure's wait for a reply early, not its sleep.
TEST(Engine, AWakeEndsTheProceduresWaitForAReply) {
  CommandMailbox mailbox;
  std::atomic<bool> waiting{false}, woken{false};
  CommandThread* self = nullptr;
  CommandThread thread{mailbox, [&](const Command&) {
                         waiting = true;
                         woken = self->WaitMs(600000);
                       }};
  self = &thread;
  thread.Request(kKeyUp);
  ASSERT_TRUE(test::WaitUntil([&] { return waiting.load(); }));
  thread.Wake();
  EXPECT_TRUE(test::WaitUntil([&] { return woken.load(); }));
}

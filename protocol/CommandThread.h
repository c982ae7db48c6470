#pragma once
// CommandThread: the command engine. It waits until a request comes; then it runs the procedure
// of the stored command, clears the mailbox and asks what follows (the session's follow-up: a
// key or snapshot queued behind the live view, or the live view resumed), which it runs the same
// way, until nothing follows. A command stored while a procedure runs is not queued: it is
// cleared when the procedure returns. Every wait of the thread ends at once on its stop.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "os/Wakeup.h"
#include "protocol/CommandMailbox.h"

namespace vexa {

class CommandThread {
public:
  using Procedures = std::function<void(const Command& command)>;
  // Called on the thread after each command, the mailbox cleared: stores the command to run next
  // and returns true, or returns false to wait for the next request. May be empty.
  using FollowUp = std::function<bool()>;
  // Told on the thread each time it begins to wait for a request (Idle holds then, unless a
  // request came meanwhile). May be empty.
  using Waiting = std::function<void()>;

  CommandThread(CommandMailbox& mailbox, Procedures procedures, FollowUp followUp = {},
                Waiting waiting = {});
  // Stop() first.
  ~CommandThread();
  CommandThread(const CommandThread&) = delete;
  CommandThread& operator=(const CommandThread&) = delete;

  // Stores the command, then Resume.
  void Request(Command command);
  // The thread runs what is stored (and what follows it); a thread that runs changes nothing.
  void Resume();
  // The thread waits for a request, and none has come.
  bool Idle() const;
  // Requests the stop, ends every wait and joins.
  void Stop();

  // For procedures, on this thread: a stop-aware sleep; false once the thread is stopping.
  bool SleepMs(int ms) { return wakeup_.Sleep(stop_, ms); }
  // For procedures: as SleepMs, but a Wake (the reply parser settling, the device lost) ends it
  // early.
  bool WaitMs(int ms) { return wakeup_.Wait(stop_, ms); }
  // Ends the current WaitMs, or the next one; any thread.
  void Wake() { wakeup_.Wake(); }

private:
  void Run(std::stop_token stop);

  CommandMailbox& mailbox_;
  Procedures procedures_;
  FollowUp followUp_;
  Waiting waitingListener_;
  Wakeup wakeup_;
  mutable std::mutex mutex_; // guards requested_ and waiting_
  std::condition_variable_any resumed_;
  bool requested_ = false;
  bool waiting_ = false;
  std::stop_token stop_; // the thread's own, set as it begins
  std::jthread thread_;
};

} // namespace vexa

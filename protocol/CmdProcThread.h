#pragma once
// TCmdProcThread: the command engine. Created suspended; each resume runs the procedure of the
// stored command, clears the mailbox and suspends again. A command stored while a procedure
// runs is not queued: it is cleared when the procedure returns.
#include <functional>

#include "platform/Thread.h"
#include "protocol/CommandMailbox.h"

namespace vexa {

class TCmdProcThread : public TThread {
public:
  // run carries out one command; it may sleep through SleepMs, which returns false once the
  // thread is stopping.
  using Procedures = std::function<void(const Command& command)>;

  TCmdProcThread(CommandMailbox& mailbox, Procedures procedures);
  ~TCmdProcThread() override;

  // Store the command, then resume.
  void Request(Command command);
  // For procedures: a stop-aware sleep on this thread.
  bool SleepMs(int ms) { return Sleep(ms); }
  // For procedures: a stop-aware sleep that a Wake (the reply parser settling) ends early.
  bool WaitMs(int ms) { return WaitForWake(ms); }

protected:
  void Execute() override;

private:
  CommandMailbox& mailbox_;
  Procedures procedures_;
};

} // namespace vexa

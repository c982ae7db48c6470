#pragma once
// TCmdProcThread: the command engine. Created suspended; each resume runs the procedure of
// the stored request, stores ReqNone and suspends again. A request stored while a procedure
// runs is not queued: it is cleared when the procedure returns.
#include <functional>

#include "platform/Thread.h"
#include "protocol/RequestCodes.h"

namespace vexa {

class TCmdProcThread : public TThread {
public:
  // runProcedure runs the procedure of one request (or nothing for codes without one); it
  // may sleep through sleep(ms), which returns false once the thread is stopping.
  using Procedures = std::function<void(uint16_t request)>;

  TCmdProcThread(CommandRequestSlot& commandRequest, Procedures procedures);
  ~TCmdProcThread() override;

  // Window thread: store the request, then resume.
  void Request(uint16_t code);
  // For procedures: a stop-aware sleep on this thread.
  bool SleepMs(int ms) { return Sleep(ms); }
  // For procedures: a stop-aware sleep that a Wake (the reply parser settling) ends early.
  bool WaitMs(int ms) { return WaitForWake(ms); }

protected:
  void Execute() override;

private:
  CommandRequestSlot& commandRequest_;
  Procedures procedures_;
};

} // namespace vexa

/*
 * Runs each requested command on its own thread: Request stores the command and resumes, and
 * Execute runs it, clears the mailbox and suspends until the next Resume.
 */
#include "protocol/CmdProcThread.h"

namespace vexa {

TCmdProcThread::TCmdProcThread(CommandMailbox& mailbox, Procedures procedures)
    : TThread("CmdProcThread", true), mailbox_(mailbox), procedures_(std::move(procedures)) {
  Start();
}

TCmdProcThread::~TCmdProcThread() { Terminate(); }

void TCmdProcThread::Request(Command command) {
  mailbox_.Store(std::move(command));
  Resume();
}

void TCmdProcThread::Execute() {
  do {
    if (const std::optional<Command> command = mailbox_.Stored()) procedures_(*command);
    mailbox_.Clear();
  } while (Suspend());
}

} // namespace vexa

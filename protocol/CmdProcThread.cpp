#include "protocol/CmdProcThread.h"

namespace vexa {

TCmdProcThread::TCmdProcThread(CommandRequestSlot& commandRequest, Procedures procedures)
    : TThread("CmdProcThread", true), commandRequest_(commandRequest),
      procedures_(std::move(procedures)) {
  Start();
}

TCmdProcThread::~TCmdProcThread() { Terminate(); }

void TCmdProcThread::Request(uint16_t code) {
  commandRequest_.store(code);
  Resume();
}

void TCmdProcThread::Execute() {
  do {
    procedures_(commandRequest_.load());
    commandRequest_.store(ReqNone);
  } while (Suspend());
}

} // namespace vexa

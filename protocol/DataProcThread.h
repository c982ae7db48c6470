#pragma once
// TDataProcThread: the reply-parser thread. Created running; it parses packets as long as the
// process lives (or until a stop is requested). Once more than timing::kParserIdlePolls polls in
// a row found nothing, it waits until the port's reader announces new bytes (Wake), so an idle
// link costs almost nothing; the wait ends every timing::kParserIdleWaitMs only to see a stop.
#include "platform/Thread.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/ReplyParser.h"

namespace vexa {

class TDataProcThread : public TThread {
public:
  // links.sleep, when empty, becomes this thread's stop-aware sleep.
  explicit TDataProcThread(ParserLinks links);
  ~TDataProcThread() override;

protected:
  void Execute() override;

private:
  ParserLinks WithOwnSleep(ParserLinks links);

  ReplyParser parser_;
};

} // namespace vexa

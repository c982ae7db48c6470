#pragma once
// ReplyParserThread: the reply parser's thread. It parses packets as long as the session lives.
// Once more than timing::kParserIdlePolls polls in a row found nothing, it waits until the port's
// reader announces new bytes (Wake), so an idle link costs almost nothing; the wait ends every
// timing::kParserIdleWaitMs, and at once on its stop.
#include <stop_token>
#include <thread>

#include "os/Wakeup.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/ReplyParser.h"

namespace vexa {

class ReplyParserThread {
public:
  // links.sleep and links.waitForBytes, when empty, become this thread's stop-aware waits.
  explicit ReplyParserThread(ParserLinks links);
  // Stop() first.
  ~ReplyParserThread();
  ReplyParserThread(const ReplyParserThread&) = delete;
  ReplyParserThread& operator=(const ReplyParserThread&) = delete;

  // New bytes are held: an idle wait or a payload poll looks at once; any thread.
  void Wake() { wakeup_.Wake(); }
  // Requests the stop, ends every wait and joins.
  void Stop();

private:
  ParserLinks WithOwnWaits(ParserLinks links);
  void Run(std::stop_token stop);

  Wakeup wakeup_;
  std::stop_token stop_; // the thread's own, set as it begins
  ReplyParser parser_;
  std::jthread thread_;
};

} // namespace vexa

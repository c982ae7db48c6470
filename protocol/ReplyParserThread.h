#pragma once
// ReplyParserThread: the reply parser's thread. It parses packets as long as the session lives.
// After 1001 idle polls it waits until the port's reader announces new bytes (Wake), so an idle
// link costs almost nothing; the wait ends every kIdleWaitMs, and at once on its stop.
#include <stop_token>
#include <thread>

#include "platform/Wakeup.h"
#include "protocol/ReplyParser.h"

namespace vexa {

class ReplyParserThread {
public:
  static constexpr int kIdlePollLimit = 1000;
  static constexpr int kIdleWaitMs = 500;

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

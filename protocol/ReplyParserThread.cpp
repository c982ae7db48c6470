/*
 * Runs a ReplyParser on its own std::jthread. Run calls ParseOne in a loop, and after a run of
 * empty polls it blocks on the Wakeup until Wake, a timeout or the stop.
 */
#include "protocol/ReplyParserThread.h"

#include <utility>

namespace vexa {

ReplyParserThread::ReplyParserThread(ParserLinks links)
    : parser_(WithOwnWaits(std::move(links))),
      thread_(
          NamedThread("ReplyParserThread", [this](std::stop_token stop) { Run(std::move(stop)); })) {
}

ReplyParserThread::~ReplyParserThread() { Stop(); }

void ReplyParserThread::Stop() {
  thread_.request_stop();
  // Joining its own thread would throw, so a Stop made on the parser's thread only requests the
  // stop.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// The waits are made on this thread only, with its own stop token.
ParserLinks ReplyParserThread::WithOwnWaits(ParserLinks links) {
  if (!links.sleep) links.sleep = [this](int ms) { return wakeup_.Sleep(stop_, ms); };
  if (!links.waitForBytes)
    links.waitForBytes = [this](int ms) { return wakeup_.WaitFor(stop_, ms); };
  return links;
}

void ReplyParserThread::Run(std::stop_token stop) {
  // The waits installed by WithOwnWaits read stop_ when they are called, so it is set before the
  // first ParseOne.
  stop_ = stop;
  int idle = 0;
  while (!stop.stop_requested()) {
    if (parser_.ParseOne()) {
      idle = 0;
      continue;
    }
    if (++idle > timing::kParserIdlePolls) {
      if (!wakeup_.Wait(stop, timing::kParserIdleWaitMs)) return;
      idle = 0;
    }
  }
}

} // namespace vexa

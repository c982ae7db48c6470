/*
 * Runs the reply parser on its own thread and supplies this thread's own sleeps where the links
 * bring none; it parses until a stop is requested.
 */
#include "protocol/DataProcThread.h"

#include <utility>

namespace vexa {

TDataProcThread::TDataProcThread(ParserLinks links)
    : TThread("DataProcThread", false), parser_(WithOwnSleep(std::move(links))) {
  // Started only after parser_ is built, so Execute never reaches an unconstructed parser.
  Start();
}

TDataProcThread::~TDataProcThread() { Terminate(); }

ParserLinks TDataProcThread::WithOwnSleep(ParserLinks links) {
  if (!links.sleep) links.sleep = [this](int ms) { return Sleep(ms); };
  if (!links.waitForBytes) links.waitForBytes = [this](int ms) { return WaitForWakeOrTime(ms); };
  return links;
}

void TDataProcThread::Execute() {
  int idle = 0;
  while (!StopRequested()) {
    if (parser_.ParseOne()) {
      idle = 0;
      continue;
    }
    // A parsed packet resets the count, so only a run of empty polls leads to the wait; a false
    // WaitForWake ends the thread.
    if (++idle > timing::kParserIdlePolls) {
      if (!WaitForWake(timing::kParserIdleWaitMs)) return;
      idle = 0;
    }
  }
}

} // namespace vexa

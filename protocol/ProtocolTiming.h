#pragma once
// Every wait, poll, pause and time-out the host keeps on the wire, in one place, with the waits
// of the session's own threads (the port reader's are in serial/SerialTiming.h, included here).
// docs/protocol.md lists each command's packets with the constants it uses.
#include <cstdint>

#include "serial/SerialTiming.h"

namespace vexa::timing {

// Connect: after each Probe the ProbeAck is looked for once, this long after.
constexpr int kProbeAnswerMs = 200;
// Leaving: after Detach, before the port is closed.
constexpr int kDetachPauseMs = 100;
// After each remote-key packet.
constexpr int kKeyPauseMs = 100;

// Answers the command thread waits for: ReplyState is polled every poll interval, at most polls
// times (a settled reply ends the wait at once).
constexpr int kReplyPollMs = 100;
constexpr int kListPolls = 11;    // ListPictures -> PictureList
constexpr int kPicturePolls = 51; // GetPicture -> PictureData
constexpr int kSnapshotPollMs = 10;
constexpr int kSnapshotPolls = 1001; // TakeSnapshot -> PictureData

// Live view: the stream looks for another request this often, and ends with LiveStop.
constexpr int kLivePollMs = 100;
// A key that pauses the live view is sent no sooner than this after it was pressed, once the
// live view has ended; a snapshot that pauses it is asked for this long after it was asked
// (52 ticks of the window's former 20 ms snapshot pacing).
constexpr int kLiveStopPauseMs = 100;
constexpr int kSnapshotPauseMs = 1040;

// Upload: after the UploadPicture header; after each chunk of picture bytes; after the last.
constexpr int kUploadHeaderPauseMs = 100;
constexpr int kUploadChunkPauseMs = 20;
constexpr int kUploadEndPauseMs = 100;

// A payload arriving (the reply parser): polled every poll interval; given up after this many
// polls without a new byte; a payload that resumes after this many silent polls is looked at
// for the start of another packet.
constexpr int kPayloadPollMs = 10;
constexpr uint32_t kPayloadStallPolls = 500;
constexpr uint32_t kResumeGapPolls = 50;

// The reply-parser thread: after more than this many polls that found nothing it waits for the
// port reader's wake, ending that wait this often only to see a stop.
constexpr int kParserIdlePolls = 1000;
constexpr int kParserIdleWaitMs = 500;

} // namespace vexa::timing

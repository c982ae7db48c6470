#pragma once
// Every time limit of vexa-cli, in one place: how long the tool waits for the session to carry out
// what it asked before it gives up. Each lies well above the session's own waits for the same
// answers (protocol/ProtocolTiming.h), so that the session ends a command first and says why.
#include <chrono>

namespace vexa::cli {

// A waiting command wakes at each event of the session; an interruption, which a signal handler
// can only mark, is seen within this time.
constexpr std::chrono::milliseconds kInterruptionLook{50};

// Connect: the scan probes each port of the scan order in turn (timing::kProbeAnswerMs each).
constexpr std::chrono::minutes kScanLimit{2};
// Leaving with a live view still running: the session settling after its stop.
constexpr std::chrono::seconds kSettleLimit{2};

// The picture list; a download of pictures; the deletion of one picture or of all.
constexpr std::chrono::seconds kListLimit{30};
constexpr std::chrono::minutes kDownloadLimit{10};
constexpr std::chrono::seconds kDeleteLimit{10};

// Upload: the header, the paced bytes and the end.
constexpr std::chrono::minutes kUploadLimit{5};

// Snapshot: the live view's first frame, its stop, then the snapshot itself.
constexpr std::chrono::seconds kFirstFrameLimit{10};
constexpr std::chrono::seconds kLiveStopLimit{5};
constexpr std::chrono::seconds kSnapshotLimit{30};

// One remote key.
constexpr std::chrono::seconds kKeyLimit{5};

} // namespace vexa::cli

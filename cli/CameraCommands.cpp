// One snapshot of the live view; the remote keys.
#include "cli/Interruption.h"
#include "cli/PictureFiles.h"
#include "cli/Tool.h"
#include "cli/ToolTiming.h"
#include "cli/WholePicture.h"
#include "os/Environment.h"
#include "os/Terminal.h"

namespace vexa::cli {
namespace {

// Starts the live view and waits for its first frame; the view is stopped again either way.
bool LiveViewRuns(Tool& tool) {
  MicroscopeSession& session = tool.link.Session();
  session.StartLiveView();
  const bool framed =
      tool.link.WaitUntil([&tool] { return tool.events.liveFrames > 0; }, kFirstFrameLimit);
  tool.link.Carry([](MicroscopeSession& s) { s.StopLiveView(); }, kLiveStopLimit);
  return framed;
}

int Lost(Tool& tool) {
  tool.ReportLoss();
  return kNotFound;
}

// The snapshot's file can be written, and an existing one may be replaced: nothing; otherwise
// says why and gives the status. Checked before the snapshot is taken, since every snapshot is a
// new picture on the device. An existing file is kept as --get keeps one (status 3).
std::optional<int> RefusalToWriteSnapshot(Tool& tool) {
  const std::string& file = tool.options.file;
  if (const Problem problem = CheckFileToWrite(file)) {
    tool.Error(file + ": " + *problem);
    return kUsageError;
  }
  if (!FileExists(file) || tool.options.overwrite == Overwrite::Force) return std::nullopt;
  if (IsTerminal(StandardStream::Input) && tool.options.overwrite == Overwrite::Ask &&
      tool.Ask(file + " exists. Replace it?"))
    return std::nullopt;
  tool.Error(file + ": the file exists (--force-overwrite replaces it)");
  return kPartlyDone;
}

} // namespace

int CapturePicture(Tool& tool) {
  if (const std::optional<int> refused = RefusalToWriteSnapshot(tool)) return *refused;
  if (!tool.Connect()) return kNotFound;
  if (!LiveViewRuns(tool)) {
    if (Interrupted()) return kInterrupted;
    if (tool.events.lost) return Lost(tool);
    tool.Error(tool.link.PortName() + ": no live picture came from the microscope");
    return kNotFound;
  }
  tool.link.Carry([](MicroscopeSession& s) { s.TakeSnapshot(); }, kSnapshotLimit);
  const SharedBytes jpeg = tool.events.Snapshot();
  if (!jpeg) {
    if (tool.events.lost) return Lost(tool);
    tool.Error(tool.link.PortName() + ": the snapshot did not arrive from the microscope");
    return kNotFound;
  }
  if (!IsWholePicture(*jpeg)) {
    tool.Error(tool.link.PortName() +
               ": the snapshot's picture data is damaged (not a whole JPEG); no file written");
    return kPartlyDone;
  }
  if (const Problem problem = WriteWhole(tool.options.file, *jpeg)) {
    tool.Error(tool.options.file + ": " + *problem);
    return kPartlyDone;
  }
  tool.out << tool.options.file << '\n';
  return kDone;
}

int PressKeys(Tool& tool) {
  if (!tool.Connect()) return kNotFound;
  for (RemoteKey key : tool.options.keys) {
    tool.link.Carry([key](MicroscopeSession& session) { session.PressKey(key); }, kKeyLimit);
    if (tool.events.lost) return Lost(tool);
  }
  return kDone;
}

} // namespace vexa::cli

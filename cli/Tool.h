#pragma once
// What every command of vexa-cli works with: its options, the connected device, the progress
// line and the two output streams; and the exit statuses.
#include <istream>
#include <ostream>
#include <string>

#include "cli/DeviceLink.h"
#include "cli/Options.h"
#include "cli/ProgressLine.h"
#include "cli/ToolEvents.h"

namespace vexa::cli {

// kInterrupted is the shell's status of a program ended by Ctrl-C.
enum ExitStatus : int {
  kDone = 0,
  kNotFound = 1,
  kNothingDone = 1, // the work failed as a whole
  kUsageError = 2,
  kPartlyDone = 3,
  kInterrupted = 130
};

// The status of work of which done parts were done and failed parts were not.
inline int StatusOf(int done, int failed) {
  if (failed == 0) return kDone;
  return done > 0 ? kPartlyDone : kNothingDone;
}

struct Tool {
  const Options& options;
  ToolEvents& events;
  DeviceLink& link;
  ProgressLine& progress;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;

  // Connects as the options say; on failure says why and returns false.
  bool Connect() const;
  // The port --port names; empty for a scan.
  std::string AskedPort() const;
  // One plain error line on standard error: "vexa-cli: <text>".
  void Error(const std::string& text) const;
  // A line on standard error, as an error's, that says why nothing was done; none with --quiet.
  void Note(const std::string& text) const;
  // Asks on standard error and reads the answer, unless --yes was given; true for yes.
  bool Confirm(const std::string& question) const;
  // Asks on standard error and reads the answer; true for yes.
  bool Ask(const std::string& question) const;
  // A question can be asked (or need not be); otherwise says so and returns false.
  bool CanConfirm() const;
  // The device has gone: an error line naming its port.
  void ReportLoss() const;
};

// The commands, each returning its exit status. Each checks what it can before it connects.
int AutoDetect(Tool& tool);
int ListPictures(Tool& tool);
int GetPictures(Tool& tool);
int DeletePictures(Tool& tool);
int DeleteAllPictures(Tool& tool);
int CapturePicture(Tool& tool);
int PressKeys(Tool& tool);
int UploadPicture(Tool& tool);

} // namespace vexa::cli

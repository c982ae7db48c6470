/*
 * Runs one command line. Help, version and usage errors are answered without touching the device.
 * Otherwise interruption catching starts, the events, the device link and the progress line are
 * built and bundled into a Tool, and the command is dispatched. An exception becomes one error
 * line, and an interruption replaces whatever status the command gave with kInterrupted.
 */
#include "cli/VexaCli.h"

#include "cli/Interruption.h"
#include "cli/Tool.h"
#include "os/Terminal.h"

// Set by the build: the version of the delivered program.
#ifndef VEXA_VERSION
#define VEXA_VERSION "unknown"
#endif

namespace vexa::cli {
namespace {

// GetAll and Get share GetPictures; Upload exists only in builds that define VEXA_CLI_UPLOAD.
int RunCommand(Tool& tool) {
  switch (tool.options.command) {
    case Command::AutoDetect: return AutoDetect(tool);
    case Command::List: return ListPictures(tool);
    case Command::GetAll:
    case Command::Get: return GetPictures(tool);
    case Command::Delete: return DeletePictures(tool);
    case Command::DeleteAll: return DeleteAllPictures(tool);
    case Command::Capture: return CapturePicture(tool);
    case Command::Keys: return PressKeys(tool);
    case Command::Upload:
#ifdef VEXA_CLI_UPLOAD
      return UploadPicture(tool);
#else
      tool.Error("--upload is not part of this build");
      return kUsageError;
#endif
  }
  // Reached only for a command value that none of the cases names.
  return kUsageError;
}

} // namespace

int Run(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
        std::ostream& err) {
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.outcome) {
    case CommandLine::Outcome::Help: out << HelpText(); return kDone;
    case CommandLine::Outcome::Version: out << "vexa-cli " << VEXA_VERSION << '\n'; return kDone;
    case CommandLine::Outcome::UsageError:
      err << "vexa-cli: " << line.error << '\n'
          << UsageText() << "Try 'vexa-cli --help' for more.\n";
      return kUsageError;
    case CommandLine::Outcome::Run: break;
  }
  // Catching begins only once a command will run, so help and usage output are unaffected.
  CatchInterruption();
  ToolEvents events;
  // The link is built on events, so it is declared after them and destroyed before them; the
  // progress line, declared last, is destroyed first and clears its line.
  DeviceLink link(events);
  // Progress is drawn only without --quiet and when standard error is a terminal.
  ProgressLine progress(err, !line.options.quiet && IsTerminal(StandardStream::Error));
  Tool tool{line.options, events, link, progress, in, out, err};
  // Preset so that a thrown exception ends with kNothingDone.
  int status = kNothingDone;
  try {
    status = RunCommand(tool);
  } catch (const std::exception& error) {
    tool.Error(error.what());
  }
  // Checked after the command returns or throws, so an interruption always gives kInterrupted.
  if (!Interrupted()) return status;
  tool.Error("interrupted");
  return kInterrupted;
}

} // namespace vexa::cli

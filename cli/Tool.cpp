#include "cli/Tool.h"

#include <filesystem>
#include <istream>

#include "cli/Interruption.h"
#include "os/SerialDevice.h"
#include "os/Terminal.h"

namespace vexa::cli {

namespace {

constexpr const char* kNoMicroscope =
    "No microscope found. Check the USB cable and that the microscope is switched on.";

std::string InUseLine(const BusyPort& port) {
  return "port " + port.name + " is in use by another program" +
         (port.holder > 0 ? " (process " + std::to_string(port.holder) + ")" : "");
}

std::string StaleLockLine(const StaleLock& lock) {
  return lock.path + ": a stale lock file was removed (" +
         (lock.pid > 0 ? "process " + std::to_string(lock.pid) + " it named has ended"
                       : "no process could be read from it") +
         ")";
}

// Something is at path, and it is no device (a socket, which cannot be opened, say).
bool IsOtherThanADevice(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return fs::exists(status) && !fs::is_character_file(status) && !fs::is_block_file(status);
}

// What a path asked for as the port is, when it is no serial device.
std::string NotAPortLine(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return path + ": " + error.message();
  switch (status.type()) {
    case fs::file_type::directory: return path + ": is a folder, not a serial port";
    case fs::file_type::regular: return path + ": is a regular file, not a serial port";
    case fs::file_type::fifo: return path + ": is a pipe (FIFO), not a serial port";
    case fs::file_type::socket: return path + ": is a socket, not a serial port";
    default: return path + ": is a device without a serial line, not a serial port";
  }
}

} // namespace

// First a line for each stale lock file removed. Then one line for each thing that kept the
// connect from a device: a device that answered and went at once; a port asked for that does not
// exist or is no serial device; ports passed over, in use or closed to the user; otherwise that
// nothing answered (there, when a port was asked for). An interruption is said by Run.
bool Tool::Connect() const {
  const bool connected = link.Connect(options.port, options.portPath);
  const ScanReport scan = events.Scan();
  for (const StaleLock& lock : scan.staleLocks) Error(StaleLockLine(lock));
  if (connected) return true;
  if (Interrupted()) return false;
  if (!link.PortName().empty()) {
    ReportLoss();
    return false;
  }
  for (const std::string& port : scan.missing)
    Error(IsOtherThanADevice(port) ? NotAPortLine(port) : port + ": no such port");
  for (const std::string& port : scan.notPorts) Error(NotAPortLine(port));
  for (const BusyPort& port : scan.inUse) Error(InUseLine(port));
  if (!scan.denied.empty()) Error(AccessDeniedText(scan.denied));
  if (!scan.missing.empty() || !scan.notPorts.empty() || !scan.inUse.empty() ||
      !scan.denied.empty())
    return false;
  const std::string asked = AskedPort();
  Error(asked.empty() ? kNoMicroscope : asked + ": no microscope answers there");
  return false;
}

std::string Tool::AskedPort() const {
  if (!options.portPath.empty()) return options.portPath;
  return options.port ? SerialDevice::PortName(*options.port) : std::string();
}

void Tool::Error(const std::string& text) const {
  progress.Clear();
  err << "vexa-cli: " << text << '\n';
}

void Tool::Note(const std::string& text) const {
  if (!options.quiet) Error(text);
}

bool Tool::Confirm(const std::string& question) const { return options.yes || Ask(question); }

bool Tool::Ask(const std::string& question) const {
  progress.Clear();
  err << question << " [y/N] " << std::flush;
  std::string answer;
  LetInterruptionEnd(); // Ctrl-C at the prompt ends the program, with nothing running
  std::getline(in, answer);
  CatchInterruption();
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

bool Tool::CanConfirm() const {
  if (options.yes || IsTerminal(StandardStream::Input)) return true;
  Error("deleting asks first: give --yes when standard input is not a terminal");
  return false;
}

void Tool::ReportLoss() const { Error(link.PortName() + ": the microscope was disconnected"); }

int AutoDetect(Tool& tool) {
  if (!tool.Connect()) return kNotFound;
  const int number = tool.link.Session().ConnectedPort();
  tool.out << (number >= 0 ? std::to_string(number) : "-") << ' ' << tool.link.PortName() << '\n';
  return kDone;
}

} // namespace vexa::cli

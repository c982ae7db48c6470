#include "cli/Tool.h"

#include <istream>

#include "cli/Interruption.h"
#include "platform/SerialDevice.h"
#include "platform/Terminal.h"

namespace vexa::cli {

// A scan that found nothing says so itself; a port that was asked for is named instead.
bool Tool::Connect() const {
  if (link.Connect(options.port)) return true;
  const std::vector<std::string> errors = events.Errors();
  const bool nothingFound = errors.empty() || errors == std::vector{EnglishText(NoticeText::Message(15))};
  if (!nothingFound) ReportNotices();
  else if (options.port) Error(SerialDevice::PortName(*options.port) + ": no microscope answers there");
  else Error(errors.front());
  return false;
}

void Tool::Error(const std::string& text) const {
  progress.Clear();
  err << "vexa-cli: " << text << '\n';
}

bool Tool::ReportNotices() const {
  const std::vector<std::string> errors = events.Errors();
  for (const std::string& text : errors) Error(text);
  return !errors.empty();
}

bool Tool::Confirm(const std::string& question) const { return options.yes || Ask(question); }

bool Tool::Ask(const std::string& question) const {
  progress.Clear();
  err << question << " [y/N] " << std::flush;
  std::string answer;
  LetInterruptionEnd();  // Ctrl-C at the prompt ends the program, with nothing running
  std::getline(in, answer);
  CatchInterruption();
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

bool Tool::CanConfirm() const {
  if (options.yes || IsTerminal(StandardStream::Input)) return true;
  Error("deleting asks first: give --yes when standard input is not a terminal");
  return false;
}

void Tool::ReportLoss() const {
  Error(link.PortName() + ": the microscope was disconnected");
}

int AutoDetect(Tool& tool) {
  if (!tool.Connect()) return kNotFound;
  tool.out << tool.link.Session().ConnectedPort() << ' ' << tool.link.PortName() << '\n';
  return kDone;
}

} // namespace vexa::cli

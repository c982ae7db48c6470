#pragma once
// The command line of a desktop program that takes no arguments: --help and --version print and
// end the program before any window exists; anything else is a usage error.
#include <optional>
#include <ostream>
#include <string>

namespace vexa {

struct CommandLineInfo {
  std::string program;     // "vexa"
  std::string version;     // "3.05"
  std::string description; // one or more lines, printed by --help after the usage line
};

// nullopt: no argument, go on. Otherwise the exit status to end with at once: 0 after --help
// (usage and description on out) or --version ("<program> <version>" on out); 2 after any other
// argument (a note and the usage on err).
std::optional<int> HandleCommandLine(int argc, const char* const* argv, const CommandLineInfo& info,
                                     std::ostream& out, std::ostream& err);

} // namespace vexa

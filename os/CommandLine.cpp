/*
 * Handles the only arguments the program accepts, --help and --version, and turns anything else
 * into a usage error with status 2.
 */
#include "os/CommandLine.h"

namespace vexa {

namespace {

std::string Usage(const CommandLineInfo& info) {
  return "usage: " + info.program + " [--help | --version]\n";
}

} // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv, const CommandLineInfo& info,
                                     std::ostream& out, std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  const std::string first = argv[1];
  // Only a lone argument is honoured, so "--help --version" is refused.
  if (argc == 2 && (first == "--help" || first == "-h")) {
    out << Usage(info) << "\n" << info.description;
    return 0;
  }
  if (argc == 2 && first == "--version") {
    out << info.program << " " << info.version << "\n";
    return 0;
  }
  // Reports the first unknown argument; if every argument was known, there were simply too many.
  // For example, "vexa -x" prints "vexa: unknown argument '-x'" followed by the usage.
  bool named = false;
  for (int i = 1; i < argc && !named; ++i) {
    const std::string argument = argv[i];
    if (argument != "--help" && argument != "-h" && argument != "--version") {
      err << info.program << ": unknown argument '" << argument << "'\n";
      named = true;
    }
  }
  if (!named) err << info.program << ": one argument at most\n";
  err << Usage(info);
  return 2;
}

} // namespace vexa

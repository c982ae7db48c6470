// --help and --version print and end; any other argument is a usage error with status 2.
#include "os/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace vexa {
namespace {

// Name, version and description; help prints the description after the usage line and a blank
// line.
const CommandLineInfo kInfo{"vexa", "3.05", "vexa, the companion.\n"};

struct Outcome {
  // An empty status means the program goes on; out and err hold what each stream received.
  std::optional<int> status;
  std::string out, err;
};

Outcome Parse(std::vector<const char*> arguments) {
  // Puts the program name in front as argv[0], so each test lists only its own arguments.
  arguments.insert(arguments.begin(), "vexa");
  std::ostringstream out, err;
  const auto status =
      HandleCommandLine(static_cast<int>(arguments.size()), arguments.data(), kInfo, out, err);
  return {status, out.str(), err.str()};
}

TEST(CommandLine, NoArgumentGoesOn) {
  const Outcome outcome = Parse({});
  EXPECT_EQ(outcome.status, std::nullopt);
  // Nothing is written to either stream.
  EXPECT_EQ(outcome.out + outcome.err, "");
}

TEST(CommandLine, HelpPrintsUsageAndDescription) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome outcome = Parse({help});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "usage: vexa [--help | --version]\n\nvexa, the companion.\n");
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CommandLine, VersionPrintsNameAndVersion) {
  const Outcome outcome = Parse({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "vexa 3.05\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, AnUnknownArgumentIsNamedWithTheUsageOnStandardError) {
  // Even a file name or a Qt-style option such as -platform is rejected, and the message names it
  // before repeating the usage.
  for (const char* unknown : {"--bogus", "-x", "picture.jpg", "-platform"}) {
    const Outcome outcome = Parse({unknown});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, std::string("vexa: unknown argument '") + unknown +
                               "'\nusage: vexa [--help | --version]\n");
  }
}

TEST(CommandLine, MoreThanOneArgumentIsAUsageError) {
  // With two arguments neither is acted on, so even --help writes nothing to standard output.
  EXPECT_EQ(Parse({"--help", "--bogus"}).status, 2);
  const Outcome outcome = Parse({"--help", "--version"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "vexa: one argument at most\nusage: vexa [--help | --version]\n");
}

} // namespace
} // namespace vexa

#pragma once
// The command line of vexa-cli: one command per run, GNU-style options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/MicroscopeSession.h"

namespace vexa::cli {

enum class Command { AutoDetect, List, GetAll, Get, Delete, DeleteAll, Upload, Capture, Keys };

// What becomes of an existing file that differs from the picture to be written in its place.
enum class Overwrite { Ask, Force, Skip };

struct Options {
  Command command = Command::AutoDetect;
  std::optional<int> port;              // --port N: that port instead of a scan
  std::string portPath;                 // --port PATH: that device instead of a scan
  std::vector<uint32_t> numbers;        // --get, --delete: PictureNumbers
  std::string folder;                   // --get-all, --get (the current folder when not given),
                                        // --delete-all (empty when not given)
  std::string file;                     // --upload, --capture
  std::vector<RemoteKey> keys;          // --key, in order
  bool json = false;                    // --list as a JSON array
  bool onlyNew = false;                 // --new: skip pictures already in the folder
  bool yes = false;                     // --yes: delete without asking
  bool quiet = false;                   // --quiet: no progress
  Overwrite overwrite = Overwrite::Ask; // --force-overwrite, --skip-existing
};

struct CommandLine {
  enum class Outcome { Run, Help, Version, UsageError };
  Outcome outcome = Outcome::UsageError;
  Options options;
  std::string error; // what was wrong, for UsageError
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "usage: ..." lines, and the whole help.
std::string UsageText();
std::string HelpText();

} // namespace vexa::cli

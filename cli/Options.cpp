/*
 * Turns vexa-cli's argument list into a CommandLine. A Parser walks the arguments once: it splits
 * "--name=value" into the option and a pending value, hands each option to Take, which sets a flag
 * or records the single command with the values it takes, and then lets Check reject flags that do
 * not fit that command. Every usage error is thrown as a UsageError inside the parser and caught
 * only in Parse, so a caller sees either a Run outcome with its Options, Help or Version, or the
 * default UsageError outcome with its text. Picture values become lists of numbers with ranges
 * expanded, and the last --get value may name the folder instead.
 */
#include "cli/Options.h"

#include <map>
#include <string_view>
#include <utility>

namespace vexa::cli {
namespace {

// The names --key accepts; "center" maps to RemoteKey::Centre. TakeKey's error text lists the same
// names by hand, so a key added here must be added there too.
const std::map<std::string, RemoteKey> kKeyNames{{"up", RemoteKey::Up},
                                                 {"down", RemoteKey::Down},
                                                 {"left", RemoteKey::Left},
                                                 {"right", RemoteKey::Right},
                                                 {"center", RemoteKey::Centre},
                                                 {"zoom-in", RemoteKey::ZoomIn},
                                                 {"zoom-out", RemoteKey::ZoomOut},
                                                 {"lock", RemoteKey::Lock}};

// Options that start a command. TakeCommand lets only "--key" appear more than once.
const std::map<std::string, Command> kCommands{{"--auto-detect", Command::AutoDetect},
                                               {"--list", Command::List},
                                               {"--get-all", Command::GetAll},
                                               {"--get", Command::Get},
                                               {"--delete", Command::Delete},
                                               {"--delete-all", Command::DeleteAll},
                                               {"--upload", Command::Upload},
                                               {"--capture", Command::Capture},
                                               {"--key", Command::Keys}};

// Thrown for every usage error from anywhere in the parser and caught only in Parser::Parse, which
// turns its text into CommandLine::error.
struct UsageError {
  std::string text;
};

// Upper bound for picture numbers and names; PictureNumbers quotes it in decimal in its error
// text.
constexpr long kLastPictureNumber = 0xFFFFFF;
// The folder --get writes to when its last value does not name one.
constexpr const char* kCurrentFolder = ".";
// A range covers at most this many pictures: more than any device holds.
constexpr long kLongestRange = 65535;
#ifdef _WIN32
// On Windows a backslash marks a path as well, so NamesFolder treats a value holding either
// character as a folder.
constexpr const char* kPathSeparators = "/\\";
#else
constexpr const char* kPathSeparators = "/";
#endif

// A whole decimal number in [low, high].
std::optional<long> NumberIn(const std::string& text, long low, long high) {
  // Allowing at most nine digits keeps std::stol within the range of long, so it cannot throw.
  // Empty text, signs and spaces are refused. Leading zeros are kept, so "00000003" is 3, and "0"
  // then fails the lower bound of 1 that PictureNumberIn sets.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long value = std::stol(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A picture's number, or its name as --list prints it (00000003.jpg).
std::optional<long> PictureNumberIn(std::string_view text) {
  constexpr std::string_view kSuffix = ".jpg";
  // The suffix is stripped only when something comes before it, so ".jpg" alone stays whole and
  // fails the digit test. "00000003.jpg" becomes "00000003", which is 3.
  if (text.size() > kSuffix.size() && text.substr(text.size() - kSuffix.size()) == kSuffix)
    text.remove_suffix(kSuffix.size());
  return NumberIn(std::string(text), 1, kLastPictureNumber);
}

// Pictures as the command line may name them: 3, 00000003.jpg or a range 1-3.
std::optional<std::vector<uint32_t>> PictureSpec(std::string_view text) {
  // Without a dash, substr(0, npos) is the whole text and last equals first. "2-5" gives 2, 3, 4,
  // 5. "5-2", "3-" and "1-2-3" are refused. 1-65535 (a difference of 65534) is accepted, while
  // 1-65536 is not.
  const size_t dash = text.find('-');
  const auto first = PictureNumberIn(text.substr(0, dash));
  const auto last = dash == std::string_view::npos ? first : PictureNumberIn(text.substr(dash + 1));
  if (!first || !last || *last < *first || *last - *first >= kLongestRange) return std::nullopt;
  std::vector<uint32_t> numbers;
  // The loop counts in long, so it cannot wrap at the upper bound. Numbers come out in ascending
  // order.
  for (long n = *first; n <= *last; ++n) numbers.push_back(static_cast<uint32_t>(n));
  return numbers;
}

// A value shaped as pictures are named (a number, a name as --list prints it, a range, or a
// list with commas), whether or not it names real ones; a folder is named otherwise.
bool ShapedAsPictures(std::string_view text) {
  // A comma makes the value pictures, so a last --get value such as "1,2" is not taken as a
  // folder. PictureSpec then refuses it, since each value holds one spec.
  if (text.find(',') != std::string_view::npos) return true;
  auto number = [](std::string_view part) {
    constexpr std::string_view kSuffix = ".jpg";
    if (part.size() > kSuffix.size() && part.substr(part.size() - kSuffix.size()) == kSuffix)
      part.remove_suffix(kSuffix.size());
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Only the first dash splits. "3-7" and "12.jpg" are shaped as pictures. "-3", "3-" and "3-7-9"
  // are not, so they count as folder names.
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return number(text);
  return number(text.substr(0, dash)) && number(text.substr(dash + 1));
}

// The last value of --get names the folder: a path, or a name not shaped as pictures.
bool NamesFolder(const std::string& value) {
  return value.find_first_of(kPathSeparators) != std::string::npos || !ShapedAsPictures(value);
}

// Parses in one pass. at_ indexes the next unread argument, inlineValue_ holds a pending "=value",
// and chosen_ records whether a command has been seen. arguments_ is a reference, so the vector
// must outlive the parser.
class Parser {
public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  CommandLine Parse() {
    CommandLine line;
    try {
      while (at_ < arguments_.size()) {
        const std::string option = Next();
        // Help and version return at once and skip Check, but an earlier argument that throws
        // still ends in a usage error.
        if (option == "--help" || option == "-h") return {CommandLine::Outcome::Help, {}, {}};
        if (option == "--version") return {CommandLine::Outcome::Version, {}, {}};
        Take(option);
      }
      Check();
      line.outcome = CommandLine::Outcome::Run;
      line.options = options_;
    } catch (const UsageError& error) {
      line.error = error.text;
    }
    return line;
  }

private:
  std::string Next() {
    std::string argument = arguments_[at_++];
    // --name=value is --name value.
    const size_t equals = argument.find('=');
    // Only "--" options are split. "--port=3" becomes "--port" with "3" pending, and "--port="
    // leaves an empty pending value. "-y=1" stays whole and is refused as unknown.
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue_ = argument.substr(equals + 1);
      argument.resize(equals);
    }
    return argument;
  }

  std::string Value(const std::string& option) {
    // A pending inline value is used first and cleared. Otherwise the next argument is taken
    // unless it looks like an option, so "-" alone can serve as a value.
    if (inlineValue_) return *std::exchange(inlineValue_, std::nullopt);
    if (at_ >= arguments_.size() || IsOption(arguments_[at_]))
      throw UsageError{option + " needs a value"};
    return arguments_[at_++];
  }

  // The arguments up to the next option.
  std::vector<std::string> Values(const std::string& option) {
    std::vector<std::string> values;
    // An inline value is the first of the values, and plain arguments after it are gathered too,
    // as in "--get=3 5".
    if (inlineValue_) values.push_back(*std::exchange(inlineValue_, std::nullopt));
    while (at_ < arguments_.size() && !IsOption(arguments_[at_]))
      values.push_back(arguments_[at_++]);
    if (values.empty()) throw UsageError{option + " needs a value"};
    return values;
  }

  static bool IsOption(const std::string& argument) {
    // A lone "-" is not an option, but "-3" is, so a negative number is never taken as a value.
    return argument.size() > 1 && argument[0] == '-';
  }

  void Take(const std::string& option) {
    if (option == "--port") {
      TakePort(Value(option));
    } else if (option == "--json") {
      options_.json = true;
    } else if (option == "--new") {
      options_.onlyNew = true;
    } else if (option == "--yes" || option == "-y") {
      options_.yes = true;
    } else if (option == "--quiet" || option == "-q") {
      options_.quiet = true;
    } else if (option == "--force-overwrite" || option == "--skip-existing") {
      // Giving the same choice twice is allowed. Giving both, in either order, is refused.
      const Overwrite chosen = option == "--force-overwrite" ? Overwrite::Force : Overwrite::Skip;
      if (options_.overwrite != Overwrite::Ask && options_.overwrite != chosen)
        throw UsageError{"--force-overwrite and --skip-existing exclude each other"};
      options_.overwrite = chosen;
    } else if (const auto command = kCommands.find(option); command != kCommands.end()) {
      TakeCommand(option, command->second);
    } else {
      throw UsageError{"unknown option '" + option + "'"};
    }
    // Any option that left its inline value unused refuses it, as "--json=1" does. This holds for
    // --delete-all too, whose case consumes the value.
    if (inlineValue_) throw UsageError{option + " takes no value"};
  }

  // A port number, or the path of a device (anything but a number).
  void TakePort(const std::string& value) {
    // Digits only means a port number; any other non-empty text is a device path. "3" is port 3,
    // "/dev/ttyUSB0" is a path, "300" is refused, and an empty value (from "--port=") fails
    // NumberIn.
    const bool number =
        !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    if (!number && !value.empty()) {
      options_.portPath = value;
      return;
    }
    const auto port = NumberIn(value, 0, 255);
    if (!port) throw UsageError{"--port takes a port number from 0 to 255 or a device path"};
    options_.port = static_cast<int>(*port);
  }

  void TakeCommand(const std::string& option, Command command) {
    // A second command is refused unless both are --key, so "--key up --key down" collects two
    // keys while "--list --key up" is an error.
    if (chosen_ && !(command == Command::Keys && options_.command == Command::Keys))
      throw UsageError{"one command at a time"};
    chosen_ = true;
    options_.command = command;
    switch (command) {
      case Command::GetAll: options_.folder = Value(option); break;
      case Command::Get: {
        // The last value names the folder unless it is shaped as pictures; without one, the
        // current folder.
        std::vector<std::string> values = Values(option);
        // A single value always names pictures, so "--get photos" fails as a picture spec. "--get
        // 3 5 out" writes 3 and 5 into out, "--get 3 5" writes into the current folder, and "--get
        // 1-3 ./4" takes ./4 as the folder because it holds a separator.
        const bool named = values.size() > 1 && NamesFolder(values.back());
        options_.folder = named ? values.back() : std::string(kCurrentFolder);
        if (named) values.pop_back();
        options_.numbers = PictureNumbers(option, values);
        break;
      }
      case Command::Delete: options_.numbers = PictureNumbers(option, Values(option)); break;
      case Command::DeleteAll: {
        // An optional folder whose pictures must all be held.
        if (inlineValue_) options_.folder = *std::exchange(inlineValue_, std::nullopt);
        else if (at_ < arguments_.size() && !IsOption(arguments_[at_]))
          options_.folder = arguments_[at_++];
        break;
      }
      case Command::Upload:
      case Command::Capture:
        options_.file = Value(option);
        // An empty name, from "--upload=" or an empty argument, is refused here, because Value
        // accepts it.
        if (options_.file.empty()) throw UsageError{option + " needs a file name"};
        break;
      case Command::Keys: TakeKey(Value(option)); break;
      // AutoDetect and List take no value; a following non-option argument then fails as an
      // unknown option.
      default: break;
    }
  }

  static std::vector<uint32_t> PictureNumbers(const std::string& option,
                                              const std::vector<std::string>& values) {
    std::vector<uint32_t> numbers;
    // Each value is one spec. The numbers are joined in the order given, and duplicates are kept.
    for (const std::string& value : values) {
      const auto named = PictureSpec(value);
      if (!named)
        throw UsageError{option + ": '" + value +
                         "' is not a picture number, name or range (numbers 1 to " +
                         std::to_string(kLastPictureNumber) + ", a range of at most " +
                         std::to_string(kLongestRange) + ", one per value)"};
      numbers.insert(numbers.end(), named->begin(), named->end());
    }
    return numbers;
  }

  void TakeKey(const std::string& name) {
    const auto key = kKeyNames.find(name);
    if (key == kKeyNames.end())
      throw UsageError{"unknown key '" + name +
                       "' (up, down, left, right, center, zoom-in, zoom-out, lock)"};
    options_.keys.push_back(key->second);
  }

  // Runs only after all arguments are read, so flags may come before or after their command.
  void Check() const {
    if (!chosen_) throw UsageError{"no command given"};
    const Command command = options_.command;
    if (options_.json && command != Command::List) throw UsageError{"--json goes with --list"};
    if (options_.onlyNew && command != Command::GetAll && command != Command::Get)
      throw UsageError{"--new goes with --get-all or --get"};
    if (options_.yes && command != Command::Delete && command != Command::DeleteAll)
      throw UsageError{"--yes goes with --delete or --delete-all"};
    // Only these commands write files, so only they accept an overwrite choice.
    const bool writes =
        command == Command::GetAll || command == Command::Get || command == Command::Capture;
    if (options_.overwrite != Overwrite::Ask && !writes)
      throw UsageError{
          "--force-overwrite and --skip-existing go with --get-all, --get or --capture"};
    if (options_.onlyNew && options_.overwrite == Overwrite::Force)
      throw UsageError{"--new never replaces a file: it does not go with --force-overwrite"};
  }

  // Bound to the caller's vector, which ParseCommandLine keeps alive for the whole parse.
  const std::vector<std::string>& arguments_;
  size_t at_ = 0;
  std::optional<std::string> inlineValue_;
  bool chosen_ = false;
  // Copied into the CommandLine only when Check passes.
  Options options_;
};

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  return Parser(arguments).Parse();
}

std::string UsageText() {
  return "usage: vexa-cli [--port N|PATH] [--quiet] COMMAND\n"
         "       vexa-cli --help | --version\n";
}

// The help text begins with the same usage lines that UsageText gives alone.
std::string HelpText() {
  return UsageText() +
         "\n"
         "Talks to the handheld microscope on its USB serial port: lists, downloads, deletes\n"
         "and uploads pictures, takes a snapshot and presses its remote keys.\n"
         "\n"
         "Commands (one per run):\n"
         "  --auto-detect           find the microscope; print its port number (- for a\n"
         "                          device path that is none) and device\n"
         "  --list [--json]         the pictures: name, size in bytes, magnification, ruler,\n"
         "                          micrometres per pixel of the JPEG and of the display grid\n"
         "  --get-all DIR [--new]   download every picture into DIR as 00000001.jpg, ...\n"
         "  --get N... [DIR] [--new]\n"
         "                          download the pictures N... into DIR (by default the\n"
         "                          current folder); N is a number (3), a name as --list\n"
         "                          prints it (00000003.jpg) or a range (1-3)\n"
         "  --delete N... [--yes]   delete the pictures N... (numbers, names or ranges)\n"
         "  --delete-all [DIR] [--yes]\n"
         "                          delete every picture; with DIR, first name those DIR\n"
         "                          does not hold and ask again (refused when not on a\n"
         "                          terminal, --yes or not)\n"
         "  --upload FILE           fit a JPEG or BMP picture to 320 x 240 and send it\n"
         "  --capture FILE          take one snapshot of the live view, save it as FILE; the\n"
         "                          microscope keeps the snapshot as a new picture too\n"
         "  --key NAME              press a remote key (repeatable): up, down, left, right,\n"
         "                          center, zoom-in, zoom-out, lock\n"
         "\n"
         "Options:\n"
         "  --port N      use port N (/dev/ttyUSB<N>) instead of scanning (see --auto-detect)\n"
         "  --port PATH   use the serial device PATH, as /dev/ttyUSB0 or /dev/serial/by-id/...\n"
         "  --json        print the list as a JSON array\n"
         "  --new         skip the pictures DIR holds: files vexa-cli wrote there, of the\n"
         "                size the microscope lists and unchanged since (its record,\n"
         "                DIR/.vexa-files, keeps their digests); a different file of a\n"
         "                picture's name is never replaced\n"
         "  --force-overwrite\n"
         "                replace an existing file that differs from the picture\n"
         "  --skip-existing\n"
         "                keep an existing file that differs from the picture, quietly\n"
         "  -y, --yes     delete without asking (needed when not on a terminal)\n"
         "  -q, --quiet   no progress on standard error, nor a note that nothing was new\n"
         "                or deleted\n"
         "  -h, --help    print this help\n"
         "  --version     print the version\n"
         "\n"
         "Downloads are the microscope's own JPEG files, written whole or not at all; a\n"
         "picture that is not a whole JPEG is damaged and not written. An existing file\n"
         "that differs from the picture is not replaced unless --force-overwrite is given:\n"
         "on a terminal vexa-cli asks, otherwise it keeps the file and names it (status 3);\n"
         "--capture does the same with an existing FILE, before taking the snapshot.\n"
         "Results go to standard output, progress and errors to standard error.\n"
         "\n"
         "A scan tries first the ports behind the microscope's own USB bridge (10c4:ea60),\n"
         "then the other serial ports. A port another program holds is passed over and named;\n"
         "vexa-cli and vexa never share a port.\n"
         "\n"
         "Exit status: 0 done; 1 no microscope found, it did not answer (also a port in use,\n"
         "one that does not exist or no serial device), or nothing of the work could be\n"
         "done; 2 usage error or a file or folder that cannot be used; 3 partly done (each\n"
         "failure is named on standard error); 130 interrupted (Ctrl-C, SIGTERM or SIGHUP:\n"
         "the files written are whole, a running live view is stopped).\n"
         "\n"
         "Examples:\n"
         "  vexa-cli --auto-detect\n"
         "  vexa-cli --list --json\n"
         "  vexa-cli --get-all ~/Pictures/microscope --new\n"
         "  vexa-cli --port 0 --delete-all ~/Pictures/microscope --yes\n"
         "  vexa-cli --port /dev/ttyUSB0 --list\n"
         "  vexa-cli --key zoom-in --key zoom-in\n"
         "  vexa-cli --capture detail.jpg\n";
}

} // namespace vexa::cli

/*
 * Parses command-line options into a SimConfig from one static table. Each Option pairs a name and
 * an optional value name with a help line and an apply function that parses the text into its
 * field. ParseSimOptions walks the arguments, hands an option the next argument when it takes a
 * value, and stops at the first unknown, valueless or rejected one, with the options before it
 * already applied. SimOptionsHelp prints from the same table, so the help always lists the options
 * the parser knows. Options apply in order, so a repeated one keeps its last value.
 */
#include "sim/SimOptions.h"

#include <charconv>
#include <functional>
#include <sstream>

namespace vexa::sim {

namespace {

// Decimal, or hexadecimal with a 0x prefix.
bool ParseUnsigned(const std::string& text, uint64_t& value) {
  // A prefix needs digits after it: "0x" alone is read as decimal and fails at the x.
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  if (first == last) return false;
  // For an unsigned type from_chars takes no sign and no spaces, and a value beyond 64 bits gives
  // an error code.
  auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
  // Requiring end == last rejects trailing text such as 12ms.
  return ec == std::errc() && end == last;
}

bool ParseInt(const std::string& text, int& value, int minimum) {
  uint64_t parsed = 0;
  // Values above 2147483647 are refused before the cast. No sign can be written, so minimum is the
  // only lower bound.
  if (!ParseUnsigned(text, parsed) || parsed > 0x7FFFFFFF) return false;
  value = static_cast<int>(parsed);
  // value is written even when it is below minimum, but the false result ends parsing with an
  // error.
  return value >= minimum;
}

bool ParseZoomCodes(const std::string& text, std::vector<uint8_t>& codes) {
  std::vector<uint8_t> parsed;
  std::istringstream items(text);
  std::string item;
  // Each comma-separated item must be a byte; an empty item, as in 5,,6, fails.
  while (std::getline(items, item, ',')) {
    uint64_t code = 0;
    if (!ParseUnsigned(item, code) || code > 0xFF) return false;
    parsed.push_back(static_cast<uint8_t>(code));
  }
  if (parsed.empty()) return false;
  // codes is replaced only on success, so a bad list leaves the earlier codes in place.
  codes = parsed;
  return true;
}

bool ParseFrameSize(const std::string& text, SimConfig& config) {
  // Only these two sizes are accepted; anything else leaves the frame size unchanged.
  if (text == "320x240") config.frameWidth = 320, config.frameHeight = 240;
  else if (text == "640x480") config.frameWidth = 640, config.frameHeight = 480;
  else return false;
  return true;
}

struct Option {
  const char* name;
  const char* valueName; // nullptr: a switch without value
  const char* help;
  std::function<bool(const std::string&, SimConfig&)> apply;
};

// Binds a pointer to an int member, so one lambda serves every integer option with its own
// minimum.
std::function<bool(const std::string&, SimConfig&)> IntInto(int SimConfig::*field, int minimum) {
  return [field, minimum](const std::string& text, SimConfig& config) {
    return ParseInt(text, config.*field, minimum);
  };
}

std::function<bool(const std::string&, SimConfig&)> Switch(bool SimConfig::*field) {
  // The assignment yields true, so a switch never fails; its value text is empty and unused.
  return [field](const std::string&, SimConfig& config) { return config.*field = true; };
}

const std::vector<Option>& Options() {
  static const std::vector<Option> options{
      {"--port-dir", "DIR", "folder of the port link (default .)",
       [](const std::string& text, SimConfig& c) {
         c.portDir = text;
         // The folder is stored before the check, but an empty one still fails the parse.
         return !text.empty();
       }},
      {"--port", "N", "port number: the link is DIR/ttyUSB<N> (default 0)",
       IntInto(&SimConfig::portNumber, 0)},
      {"--pictures", "N", "pictures held at start (default 3)", IntInto(&SimConfig::pictures, 0)},
      {"--zoom-codes", "LIST", "zoom codes of those pictures, comma list, cycled",
       [](const std::string& text, SimConfig& c) { return ParseZoomCodes(text, c.zoomCodes); }},
      {"--memory-limit", "BYTES", "picture memory; 0 is unlimited (default 0)",
       [](const std::string& text, SimConfig& c) { return ParseUnsigned(text, c.memoryLimit); }},
      {"--picture-quality", "Q", "JPEG quality of the stored pictures, 1..100 (default 85)",
       IntInto(&SimConfig::pictureQuality, 1)},
      {"--seed", "N", "seed of the specimen (default 1)",
       [](const std::string& text, SimConfig& c) {
         int seed = 0;
         // Parsed as an int, so seeds above 2147483647 are refused even though the field is 32-bit
         // unsigned.
         return ParseInt(text, seed, 0) && (c.seed = static_cast<uint32_t>(seed), true);
       }},
      {"--probe-delay-ms", "MS", "delay of the probe answer (default 20)",
       IntInto(&SimConfig::probeDelayMs, 0)},
      {"--frame-rate", "N", "live frames per second (default 15)",
       IntInto(&SimConfig::frameRate, 1)},
      {"--frame-size", "WxH", "live frame size, 320x240 or 640x480 (default 320x240)",
       ParseFrameSize},
      {"--notice-filler", nullptr, "send one filler byte after each notice",
       Switch(&SimConfig::noticeFiller)},
      {"--line-rate", nullptr, "pace sent bytes as a 115200 bit/s line",
       Switch(&SimConfig::lineRate)},
      {"--stall-after", "N", "pause the first longer transfer after N bytes",
       IntInto(&SimConfig::stallAfter, 0)},
      {"--stall-ms", "MS", "length of that pause (default 2000)", IntInto(&SimConfig::stallMs, 0)},
      {"--garbage", "N", "N bytes of garbage before every answer", IntInto(&SimConfig::garbage, 0)},
      {"--device-probe", nullptr, "send probes of the device's own now and then",
       Switch(&SimConfig::deviceProbe)},
      {"--device-probe-ms", "MS", "period of those probes (default 1500)",
       IntInto(&SimConfig::deviceProbeMs, 1)},
      {"--inject-ack", nullptr, "an Ack packet after every answer", Switch(&SimConfig::injectAck)},
      {"--inject-discard", nullptr, "a DiscardBlock packet after every answer",
       Switch(&SimConfig::injectDiscard)},
      {"--cut-off", nullptr, "a picture block stops half-way", Switch(&SimConfig::cutOff)},
      {"--cut-off-at", "N", "the cut-off strikes the N-th picture block (default 1)",
       IntInto(&SimConfig::cutOffAt, 1)},
      {"--cut-off-silence-ms", "MS", "the device then says nothing this long (default 0)",
       IntInto(&SimConfig::cutOffSilenceMs, 0)},
      {"--vanish-after", "N", "unplug after N bytes of the first longer transfer either way",
       IntInto(&SimConfig::vanishAfter, 0)},
      {"--return-ms", "MS", "plug in again after this long (default 3000)",
       IntInto(&SimConfig::returnMs, 0)},
      {"--list-entries", "N", "announce at least N list entries",
       IntInto(&SimConfig::listEntries, 0)},
      {"--oversized-blocks", nullptr, "picture blocks claim more data than fits",
       Switch(&SimConfig::oversizedBlocks)},
      {"--bad-frames", nullptr, "every second live frame does not decode",
       Switch(&SimConfig::badFrames)},
      {"--wire-log", "FILE", "log every byte each way with a timestamp",
       [](const std::string& text, SimConfig& c) {
         c.wireLog = text;
         return !text.empty();
       }},
  };
  return options;
}

const Option* FindOption(const std::string& name) {
  for (const Option& option : Options())
    if (name == option.name) return &option;
  return nullptr;
}

} // namespace

OptionsOutcome ParseSimOptions(const std::vector<std::string>& args, SimConfig& config,
                               std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    // Help wins as soon as it is met; the arguments after it are not checked.
    if (args[i] == "--help" || args[i] == "-h") return OptionsOutcome::Help;
    const Option* option = FindOption(args[i]);
    if (!option) {
      if (error) *error = "unknown option " + args[i];
      return OptionsOutcome::Error;
    }
    std::string value;
    if (option->valueName) {
      if (i + 1 >= args.size()) {
        if (error) *error = args[i] + " needs a value";
        return OptionsOutcome::Error;
      }
      // The next argument is taken as the value as it stands, even when it starts with --.
      value = args[++i];
    }
    if (!option->apply(value, config)) {
      // For an option with a value, i has already moved onto the value, so the option's name is
      // one back.
      if (error) *error = "bad value for " + args[i - (option->valueName ? 1 : 0)] + ": " + value;
      return OptionsOutcome::Error;
    }
  }
  return OptionsOutcome::Run;
}

std::string SimOptionsHelp() {
  std::ostringstream text;
  text << "vexa-sim: a simulated microscope on a pseudo-terminal\n\nOptions:\n";
  for (const Option& option : Options()) {
    std::string head =
        std::string(option.name) + (option.valueName ? std::string(" ") + option.valueName : "");
    // Names are padded to 24 columns; a longer one gets a single space.
    text << "  " << head << std::string(head.size() < 24 ? 24 - head.size() : 1, ' ') << option.help
         << "\n";
  }
  // --help is not in the table, so its line is added by hand.
  text << "  --help                  this text\n";
  return text.str();
}

} // namespace vexa::sim

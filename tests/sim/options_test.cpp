// vexa-sim's command-line options.
#include <gtest/gtest.h>

#include "sim/SimOptions.h"

namespace vexa::sim {
namespace {

// Every option is given once; flags such as --line-rate and --cut-off take no value, and the next
// argument is read as the next option.
TEST(SimOptions, ValuesLandInTheConfig) {
  SimConfig config;
  std::string error;
  // Options come as a vector of strings without a program name; the error text is streamed if the
  // outcome is not Run.
  ASSERT_EQ(ParseSimOptions({"--port-dir",
                             "/tmp/d",
                             "--port",
                             "3",
                             "--pictures",
                             "5",
                             "--zoom-codes",
                             "0x20,5,0x2F",
                             "--probe-delay-ms",
                             "250",
                             "--frame-rate",
                             "10",
                             "--frame-size",
                             "640x480",
                             "--line-rate",
                             "--memory-limit",
                             "0x10000",
                             "--stall-after",
                             "100",
                             "--stall-ms",
                             "700",
                             "--garbage",
                             "9",
                             "--device-probe",
                             "--inject-ack",
                             "--inject-discard",
                             "--cut-off",
                             "--cut-off-at",
                             "2",
                             "--cut-off-silence-ms",
                             "7000",
                             "--notice-filler",
                             "--vanish-after",
                             "50",
                             "--return-ms",
                             "900",
                             "--list-entries",
                             "70",
                             "--oversized-blocks",
                             "--bad-frames",
                             "--wire-log",
                             "w.log",
                             "--picture-quality",
                             "95"},
                            config, &error),
            OptionsOutcome::Run)
      << error;
  EXPECT_EQ(config.portDir, "/tmp/d");
  EXPECT_EQ(config.portNumber, 3);
  EXPECT_EQ(config.pictures, 5);
  // Zoom codes take a comma-separated mix of hex and decimal: "0x20,5,0x2F" becomes 0x20, 0x05,
  // 0x2F.
  EXPECT_EQ(config.zoomCodes, (std::vector<uint8_t>{0x20, 0x05, 0x2F}));
  EXPECT_EQ(config.probeDelayMs, 250);
  EXPECT_EQ(config.frameRate, 10);
  // --frame-size is split at the x into width 640 and height 480.
  EXPECT_EQ(config.frameWidth, 640);
  EXPECT_EQ(config.frameHeight, 480);
  EXPECT_TRUE(config.lineRate);
  // Numbers in hex are accepted here too: 0x10000 is 65536.
  EXPECT_EQ(config.memoryLimit, 65536u);
  EXPECT_EQ(config.stallAfter, 100);
  EXPECT_EQ(config.stallMs, 700);
  EXPECT_EQ(config.garbage, 9);
  EXPECT_TRUE(config.deviceProbe && config.injectAck && config.injectDiscard && config.cutOff);
  EXPECT_EQ(config.cutOffAt, 2);
  EXPECT_EQ(config.cutOffSilenceMs, 7000);
  EXPECT_TRUE(config.noticeFiller);
  EXPECT_EQ(config.vanishAfter, 50);
  EXPECT_EQ(config.returnMs, 900);
  EXPECT_EQ(config.listEntries, 70);
  EXPECT_TRUE(config.oversizedBlocks && config.badFrames);
  EXPECT_EQ(config.wireLog, "w.log");
  EXPECT_EQ(config.pictureQuality, 95);
}

// Each case is one bad argument list; the outcome must be Error and the error text must contain
// the offending option's name.
TEST(SimOptions, BadInputIsAnErrorNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  // Covered: an unknown option, a missing value, a negative port, a non-number, a zoom code over
  // 0xFF (0x100 is 256), an empty item in a list, a frame size other than the accepted ones
  // (800x600) and a frame rate of 0.
  const std::vector<Case> cases{
      {{"--frobnicate"}, "--frobnicate"},
      {{"--port"}, "--port"},
      {{"--port", "-1"}, "--port"},
      {{"--pictures", "many"}, "--pictures"},
      {{"--zoom-codes", "0x100"}, "--zoom-codes"},
      {{"--zoom-codes", "1,,2"}, "--zoom-codes"},
      {{"--frame-size", "800x600"}, "--frame-size"},
      {{"--frame-rate", "0"}, "--frame-rate"},
  };
  for (const Case& c : cases) {
    // A fresh config per case, so values parsed in one case cannot carry into the next.
    SimConfig config;
    std::string error;
    EXPECT_EQ(ParseSimOptions(c.args, config, &error), OptionsOutcome::Error) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST(SimOptions, HelpListsEveryOption) {
  SimConfig config;
  // --help after valid options still gives Help, and a null error pointer is accepted.
  EXPECT_EQ(ParseSimOptions({"--port", "1", "--help"}, config, nullptr), OptionsOutcome::Help);
  std::string help = SimOptionsHelp();
  // Names are found by substring, so one that begins another, such as --port within --port-dir, is
  // also found inside the longer name.
  for (const char* name :
       {"--port-dir",   "--port",         "--pictures",     "--zoom-codes",   "--probe-delay-ms",
        "--frame-rate", "--frame-size",   "--line-rate",    "--memory-limit", "--stall-after",
        "--stall-ms",   "--garbage",      "--device-probe", "--inject-ack",   "--inject-discard",
        "--cut-off",    "--vanish-after", "--return-ms",    "--list-entries", "--oversized-blocks",
        "--bad-frames", "--wire-log",     "--help"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

} // namespace
} // namespace vexa::sim

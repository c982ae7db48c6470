// Notices (ProbeAck, MemoryFull, a device Probe) from a device that sends the bare four header
// bytes and nothing after them, and from one that sends a filler byte behind each: both are
// served at once.
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"
#include "tests/support/WireRecord.h"

using namespace std::chrono;
using namespace vexa;
using namespace vexa::test;

namespace {

class Notices : public testing::TestWithParam<bool> {
protected:
  sim::SimConfig Device() const {
    sim::SimConfig config;
    config.noticeFiller = GetParam();
    return config;
  }
};

bool HostSent(const MicroscopeHarness& run, const std::string& packet) {
  const auto packets = HostPackets(run.wireLog);
  return std::find(packets.begin(), packets.end(), packet) != packets.end();
}

} // namespace

TEST_P(Notices, ConnectFindsTheDevice) {
  MicroscopeHarness run(Device());
  ASSERT_TRUE(run.Connect());
  EXPECT_EQ(run.Boxes().back().text, run.Message(message::Connected));
  EXPECT_TRUE(run.vexa.Window().Connected());
  // The scan's answered probe, then Attach (a loaded machine may have needed an earlier scan).
  ASSERT_TRUE(ProcessEventsUntil([&] { return HostSent(run, "F8 11 00 00"); }, seconds(10)));
  const auto packets = HostPackets(run.wireLog);
  EXPECT_EQ(std::vector<std::string>(packets.end() - 2, packets.end()),
            (std::vector<std::string>{"F8 31 00 00", "F8 11 00 00"}));
}

TEST_P(Notices, MemoryFullAfterAnUploadHeaderWithholdsThePicture) {
  sim::SimConfig config = Device();
  config.memoryLimit = 1;
  MicroscopeHarness run(config);
  ASSERT_TRUE(run.Connect());
  run.vexa.dialogs.QueueFileAnswer(FileDialogResult{run.vexa.work / "Startup.bmp", 2});
  const size_t before = run.Boxes().size();
  QPushButton& upload = Button(run.vexa.Window(), "UploadBtn");
  upload.click();
  ASSERT_TRUE(run.WaitForBoxes(before + 1, seconds(10)));
  EXPECT_EQ(run.Boxes().back().text, "Memory full");
  // The upload ends without data: its buttons come back.
  ASSERT_TRUE(ProcessEventsUntil([&] { return upload.isEnabled(); }, seconds(10)));
  const auto sent = run.PacketsAfterConnect(); // the upload header alone
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 5), "F8 27");
}

TEST_P(Notices, ADeviceProbeIsAnswered) {
  sim::SimConfig config = Device();
  config.deviceProbe = true;
  config.deviceProbeMs = 300;
  MicroscopeHarness run(config);
  ASSERT_TRUE(run.Connect());
  EXPECT_TRUE(ProcessEventsUntil([&] { return HostSent(run, "F8 91 00 00"); }, seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(BareAndWithFiller, Notices, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithFiller") : std::string("Bare");
                         });

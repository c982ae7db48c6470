// Connect, disconnect and the remote keys through the window, against the simulator on a
// pseudo-terminal.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/support/MicroscopeHarness.h"
#include "tests/support/WindowWidgets.h"
#include "tests/support/WireRecord.h"

using namespace vexa;
using namespace vexa::test;

namespace {

constexpr const char* kProbe = "F8 31 00 00";
constexpr const char* kAttach = "F8 11 00 00";
constexpr const char* kDetach = "F8 12 00 00";

sim::SimConfig AnsweringAfter(int probeDelayMs) {
  sim::SimConfig config;
  config.probeDelayMs = probeDelayMs;
  return config;
}

} // namespace

TEST(Connect, FindsTheDeviceOnPortOneAfterPortZeroFailed) {
  MicroscopeHarness run;
  run.Scan();
  MainWindow& window = run.vexa.Window();
  const auto boxes = run.vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Vadurir Ivovazevuv");
  EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(boxes[0].text, run.Message(message::Connected));
  EXPECT_TRUE(window.Connected());
  EXPECT_TRUE(window.Session().PortOpen());
  EXPECT_EQ(Widget<QProgressBar>(window, "ProgressBar1").value(), 0);
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return HostPackets(run.wireLog) == std::vector<std::string>{kProbe, kAttach};
  }));
  for (const char* name :
       {"ConnectBtn", "DownloadBtn", "UploadBtn", "CameraBtn", "UpBtn", "ZoomInBtn", "LockBtn"})
    EXPECT_TRUE(Button(window, name).isEnabled()) << name;
  EXPECT_FALSE(Button(window, "SnapShotBtn").isEnabled());
  EXPECT_EQ(Button(window, "ConnectBtn").toolTip().toStdString(),
            run.Message(message::DisconnectHint));
}

// The device answers ten times later than the scan waits, so that a slow machine cannot make
// the answer look timely.
TEST(Connect, ADeviceAnsweringLaterThan200MsIsNotFound) {
  MicroscopeHarness run(AnsweringAfter(2000));
  run.Scan();
  MainWindow& window = run.vexa.Window();
  const auto boxes = run.vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
  EXPECT_EQ(boxes[0].text, run.Message(message::NoMicroscope));
  EXPECT_FALSE(window.Connected());
  EXPECT_FALSE(window.Session().PortOpen());
  EXPECT_EQ(Widget<QProgressBar>(window, "ProgressBar1").value(), 100); // full from port 200 on
  EXPECT_FALSE(Button(window, "DownloadBtn").isEnabled());
  // The device logs the probe when it reads it, which a loaded machine can delay.
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return HostPackets(run.wireLog) == std::vector<std::string>{kProbe}; }));
  ProcessEventsFor(std::chrono::milliseconds(300)); // and nothing after it
  EXPECT_EQ(HostPackets(run.wireLog), std::vector<std::string>{kProbe});
}

TEST(Connect, DisconnectSendsDetachClosesAndDisablesTheDeviceButtons) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  MainWindow& window = run.vexa.Window();
  QCheckBox& ruler = Widget<QCheckBox>(window, "CheckBox1");
  ruler.setEnabled(false); // a state no set touches
  Button(window, "ConnectBtn").click();
  EXPECT_FALSE(window.Session().PortOpen());
  EXPECT_FALSE(window.Connected());
  EXPECT_EQ(Button(window, "ConnectBtn").toolTip().toStdString(),
            run.Message(message::ConnectHint));
  EXPECT_TRUE(Button(window, "ConnectBtn").isEnabled());
  EXPECT_TRUE(Button(window, "ExitBtn").isEnabled());
  EXPECT_TRUE(Widget<QTreeWidget>(window, "ListView1").isEnabled());
  EXPECT_FALSE(ruler.isEnabled());
  EXPECT_FALSE(Button(window, "DownloadBtn").isEnabled() ||
               Button(window, "ZoomInBtn").isEnabled());
  EXPECT_TRUE(run.WaitForPackets({kDetach}));
}

TEST(Connect, EachRemoteKeySendsItsPacket) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  const std::pair<const char*, const char*> keys[] = {
      {"UpBtn", "F8 41 00 00"},    {"LeftBtn", "F8 42 00 00"},  {"CentralBtn", "F8 43 00 00"},
      {"RightBtn", "F8 44 00 00"}, {"DownBtn", "F8 45 00 00"},  {"ZoomOutBtn", "F8 46 00 00"},
      {"LockBtn", "F8 47 00 00"},  {"ZoomInBtn", "F8 48 00 00"}};
  std::vector<std::string> expected;
  for (const auto& [button, packet] : keys) {
    Button(run.vexa.Window(), button).click();
    expected.push_back(packet);
    ASSERT_TRUE(run.WaitForPackets(expected)) << packet;
    // The key procedure keeps the engine busy for 100 ms after its packet; a click meanwhile
    // would be dropped.
    ASSERT_TRUE(run.WaitUntilIdle()) << packet;
  }
}

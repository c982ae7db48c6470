// Connect, disconnect and the remote keys through the window, against the simulator on a
// pseudo-terminal.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/support/MicroscopeHarness.h"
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
  TForm1& form = run.vexa.Form();
  const auto boxes = run.vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Vadurir Ivovazevuv");
  EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(QString::fromStdString(boxes[0].text), form.State().config.messages.DisplayText(
                                                       form.State().config.language.Get(), 14));
  EXPECT_TRUE(form.Connected());
  EXPECT_TRUE(form.Session().PortOpen());
  EXPECT_EQ(form.ProgressBar1->value(), 0);
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return HostPackets(run.wireLog) == std::vector<std::string>{kProbe, kAttach}; }));
  for (QPushButton* button : {form.ConnectBtn, form.DownloadBtn, form.UploadBtn, form.CameraBtn,
                              form.UpBtn, form.ZoomInBtn, form.LockBtn})
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_FALSE(form.SnapShotBtn->isEnabled());
  EXPECT_EQ(form.ConnectBtn->toolTip(), form.State().config.messages.DisplayText(
                                            form.State().config.language.Get(), 22));
}

// The device answers ten times later than the scan waits, so that a slow machine cannot make
// the answer look timely.
TEST(Connect, ADeviceAnsweringLaterThan200MsIsNotFound) {
  MicroscopeHarness run(AnsweringAfter(2000));
  run.Scan();
  TForm1& form = run.vexa.Form();
  const auto boxes = run.vexa.dialogs.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
  EXPECT_EQ(QString::fromStdString(boxes[0].text), form.State().config.messages.DisplayText(
                                                       form.State().config.language.Get(), 15));
  EXPECT_FALSE(form.Connected());
  EXPECT_FALSE(form.Session().PortOpen());
  EXPECT_EQ(form.ProgressBar1->value(), 100);  // full from port 200 on
  EXPECT_FALSE(form.DownloadBtn->isEnabled());
  // The device logs the probe when it reads it, which a loaded machine can delay.
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return HostPackets(run.wireLog) == std::vector<std::string>{kProbe}; }));
  ProcessEventsFor(std::chrono::milliseconds(300));  // and nothing after it
  EXPECT_EQ(HostPackets(run.wireLog), std::vector<std::string>{kProbe});
}

TEST(Connect, DisconnectSendsDetachClosesAndDisablesTheDeviceButtons) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  TForm1& form = run.vexa.Form();
  form.CheckBox1->setEnabled(false);  // a state no set touches
  form.ConnectBtn->click();
  EXPECT_FALSE(form.Session().PortOpen());
  EXPECT_FALSE(form.Connected());
  EXPECT_EQ(form.ConnectBtn->toolTip(), form.State().config.messages.DisplayText(
                                            form.State().config.language.Get(), 21));
  EXPECT_TRUE(form.ConnectBtn->isEnabled());
  EXPECT_TRUE(form.ExitBtn->isEnabled());
  EXPECT_TRUE(form.ListView1->isEnabled());
  EXPECT_FALSE(form.CheckBox1->isEnabled());
  EXPECT_FALSE(form.DownloadBtn->isEnabled() || form.ZoomInBtn->isEnabled());
  EXPECT_TRUE(run.WaitForPackets({kDetach}));
}

TEST(Connect, EachRemoteKeySendsItsPacket) {
  MicroscopeHarness run;
  ASSERT_TRUE(run.Connect());
  TForm1& form = run.vexa.Form();
  const std::pair<QPushButton*, const char*> keys[] = {
      {form.UpBtn, "F8 41 00 00"},      {form.LeftBtn, "F8 42 00 00"},
      {form.CentralBtn, "F8 43 00 00"}, {form.RightBtn, "F8 44 00 00"},
      {form.DownBtn, "F8 45 00 00"},    {form.ZoomOutBtn, "F8 46 00 00"},
      {form.LockBtn, "F8 47 00 00"},    {form.ZoomInBtn, "F8 48 00 00"}};
  std::vector<std::string> expected;
  for (const auto& [button, packet] : keys) {
    button->click();
    expected.push_back(packet);
    ASSERT_TRUE(run.WaitForPackets(expected)) << packet;
    // The key procedure keeps the engine busy for 100 ms after its packet; a click meanwhile
    // would be dropped.
    ASSERT_TRUE(run.WaitUntilIdle()) << packet;
  }
}

// The session reads its own port: nobody pumps it, yet the device's answers are taken up as
// they come and a device that goes is reported at once, its port closed. It keeps its live view
// going around a key and a snapshot, without anyone asking again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "protocol/MicroscopeSession.h"
#include "protocol/ProtocolTiming.h"
#include "sim/Microscope.h"
#include "sim/VirtualPort.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireRecord.h"

namespace vexa {
namespace {

constexpr int kPort = 4;

struct SessionOnItsOwn : ::testing::Test {
  SessionOnItsOwn() : portDir_("VEXA_PORT_DIR", folder_.Path().c_str()) {
    sim::SimConfig config;
    config.portDir = folder_.Path();
    config.portNumber = kPort;
    config.pictures = 5;
    config.wireLog = wireLog_;
    microscope_ = std::make_unique<sim::Microscope>(config);
  }

  // Connects, scanning again when a loaded machine let the 200 ms probe answer come late.
  bool Connect() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      session_.ConnectTo(kPort);
      if (!test::WaitUntil([&] { return session_.Settled(); })) return false;
      if (session_.PortOpen()) return true;
    }
    return false;
  }

  // The host's packets after the attach.
  std::vector<std::string> Packets() const {
    const std::vector<std::string> packets = test::HostPackets(wireLog_);
    const auto attach = std::find(packets.begin(), packets.end(), "F8 11 00 00");
    if (attach == packets.end()) return {};
    return std::vector<std::string>(attach + 1, packets.end());
  }
  bool WaitForPackets(const std::vector<std::string>& expected) {
    return test::WaitUntil([&] { return Packets() == expected; });
  }

  test::TempFolder folder_;
  std::string wireLog_ = folder_.Path() + "/wire.log";
  test::ScopedEnv portDir_;
  std::unique_ptr<sim::Microscope> microscope_;
  test::RecordingEvents events_;
  MicroscopeSession session_{events_};
};

TEST_F(SessionOnItsOwn, AnswersArriveAndALostDeviceIsToldWithoutAnyonePumping) {
  ASSERT_TRUE(microscope_->Start());
  ASSERT_TRUE(Connect());
  session_.DownloadAll();
  ASSERT_TRUE(
      test::WaitUntil([&] { return events_.Read([](auto& e) { return e.downloadFinished; }); }));
  const auto arrived = events_.Read([](auto& e) {
    int count = 0;
    for (const auto& picture : e.received) count += picture.arrived && !picture.bytes.empty();
    return count;
  });
  EXPECT_EQ(arrived, 5);
  EXPECT_EQ(session_.ListedPictures().Downloaded().size(), 5u);

  microscope_.reset(); // unplugged: its end of the port closes
  EXPECT_TRUE(test::WaitUntil([&] { return events_.Read([](auto& e) { return e.lost; }) == 1; }));
  EXPECT_TRUE(test::WaitUntil([&] { return !session_.PortOpen() && session_.Settled(); }));
}

constexpr const char* kLiveStart = "F8 29 00 00";
constexpr const char* kLiveStop = "F8 2A 00 00";
constexpr const char* kZoomIn = "F8 48 00 00";
constexpr const char* kSnapshot = "F8 28 01 00";

bool Framing(test::RecordingEvents& events, size_t after) {
  return test::WaitUntil([&] { return events.Read([](auto& e) { return e.liveFrames.size(); }) > after; });
}

TEST_F(SessionOnItsOwn, AKeyAndASnapshotPauseTheLiveViewWhichResumesOnItsOwn) {
  ASSERT_TRUE(microscope_->Start());
  ASSERT_TRUE(Connect());
  session_.StartLiveView();
  ASSERT_TRUE(WaitForPackets({kLiveStart}));
  ASSERT_TRUE(Framing(events_, 0));

  // Two keys at once: both go while the stream is stopped, then it comes back.
  const auto pressed = std::chrono::steady_clock::now();
  session_.PressKey(RemoteKey::ZoomIn);
  session_.PressKey(RemoteKey::ZoomIn);
  ASSERT_TRUE(WaitForPackets({kLiveStart, kLiveStop, kZoomIn, kZoomIn, kLiveStart}));
  EXPECT_GE(std::chrono::steady_clock::now() - pressed,
            std::chrono::milliseconds(timing::kLiveStopPauseMs + timing::kKeyPauseMs));
  const size_t framesBefore = events_.Read([](auto& e) { return e.liveFrames.size(); });
  ASSERT_TRUE(Framing(events_, framesBefore));

  // The snapshot is asked for no sooner than the pause after the request; it is proposed a name
  // and the stream resumes.
  const auto asked = std::chrono::steady_clock::now();
  session_.TakeSnapshot();
  ASSERT_TRUE(test::WaitUntil([&] {
    const auto packets = Packets();
    return std::find(packets.begin(), packets.end(), kSnapshot) != packets.end();
  }));
  EXPECT_GE(std::chrono::steady_clock::now() - asked,
            std::chrono::milliseconds(timing::kSnapshotPauseMs));
  ASSERT_TRUE(WaitForPackets({kLiveStart, kLiveStop, kZoomIn, kZoomIn, kLiveStart, kLiveStop,
                              kSnapshot, kLiveStart}));
  EXPECT_TRUE(test::WaitUntil([&] {
    return events_.Read([](auto& e) { return e.proposedNames.size() == 1 && e.snapshot != nullptr; });
  }));
  EXPECT_TRUE(session_.ShowsLiveFrames());

  // Stopped, it stays stopped.
  session_.StopLiveView();
  ASSERT_TRUE(WaitForPackets({kLiveStart, kLiveStop, kZoomIn, kZoomIn, kLiveStart, kLiveStop,
                              kSnapshot, kLiveStart, kLiveStop}));
  EXPECT_TRUE(test::WaitUntil([&] { return session_.Settled(); }));
  EXPECT_FALSE(session_.LiveViewRequested());
}

// Without a live view the snapshot is asked for at once and nothing resumes after it.
TEST_F(SessionOnItsOwn, ASnapshotWithoutALiveViewIsTakenAtOnceAndStartsNone) {
  ASSERT_TRUE(microscope_->Start());
  ASSERT_TRUE(Connect());
  session_.TakeSnapshot();
  ASSERT_TRUE(WaitForPackets({kSnapshot}));
  EXPECT_TRUE(test::WaitUntil([&] { return session_.Settled(); }));
  EXPECT_EQ(Packets(), std::vector<std::string>{kSnapshot});
}

// A session ended in the middle of a scan of silent ports: every thread stops, none uses another
// that has gone, and nothing reaches a port after the end.
TEST(SessionEnd, ASessionEndedDuringAScanStopsEveryThread) {
  test::TempFolder folder;
  test::ScopedEnv portDir("VEXA_PORT_DIR", folder.Path().c_str());
  std::vector<std::unique_ptr<sim::VirtualPort>> silent;
  for (int n = 0; n < 4; ++n)
    silent.push_back(std::make_unique<sim::VirtualPort>(folder.Path(), n));
  for (int round = 0; round < 3; ++round) {
    test::RecordingEvents events;
    auto session = std::make_unique<MicroscopeSession>(events);
    session->Connect();
    uint8_t probe[4];
    ASSERT_EQ(silent[0]->Read(probe, 4, 5000), 4); // the first port's probe: its answer awaited
    session.reset();
    // What was sent before the end is taken away; nothing may come after it.
    for (const auto& port : silent)
      while (port->Read(probe, 4, 0) > 0) {
      }
    for (size_t n = 0; n < silent.size(); ++n)
      EXPECT_EQ(silent[n]->Read(probe, 4, 200), 0) << "port " << n;
  }
}

} // namespace
} // namespace vexa

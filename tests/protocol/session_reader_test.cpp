// The session reads its own port: nobody pumps it, yet the device's answers are taken up as
// they come and a device that goes is reported at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "protocol/MicroscopeSession.h"
#include "sim/Microscope.h"
#include "sim/VirtualPort.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace vexa {
namespace {

constexpr int kPort = 4;

struct SessionOnItsOwn : ::testing::Test {
  SessionOnItsOwn() : portDir_("VEXA_PORT_DIR", folder_.Path().c_str()) {
    sim::SimConfig config;
    config.portDir = folder_.Path();
    config.portNumber = kPort;
    config.pictures = 5;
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

  test::TempFolder folder_;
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

// vexa-live-delay: how long a live frame takes from the wire to the session's client. A device on
// a pseudo-terminal streams frames like the simulator's live view; the delay of each is the time
// from the write of its last byte to the session's LiveFrame call with its picture id.
//   vexa-live-delay [--frames N] [--frame-rate R] [--line-rate] [--split]
// --line-rate paces the bytes as a 115200 bit/s line carries them (a frame then takes most of a
// second: give a frame rate of 1). --split also tells how long the port reader took to move every
// byte of the frame into the receive buffer, and how long the parser then took to hand it over.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/live/LivePeer.h"
#include "protocol/MicroscopeSession.h"

namespace vexa::bench {
namespace {

constexpr double kGoalMedianMs = 5.0;
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
constexpr int kViews = 8;
constexpr int kConnectAttempts = 5;
constexpr auto kConnectLimit = std::chrono::seconds(5);
constexpr auto kStopLimit = std::chrono::seconds(3);
constexpr auto kStreamSlack = std::chrono::seconds(10);

// Records when each live frame was handed over, by picture id.
class HandOverTimes : public SessionEvents {
public:
  explicit HandOverTimes(size_t expected) : expected_(expected) {}

  bool LiveFrame(uint32_t pictureId, const uint8_t*, uint32_t) override {
    const Clock::time_point now = Clock::now();
    std::scoped_lock hold(mutex_);
    handed_.emplace(pictureId, now);
    if (handed_.size() == expected_) allHanded_.notify_all();
    return true;
  }

  // Waits until every expected frame was handed over, at most until deadline.
  bool WaitForAll(Clock::time_point deadline) {
    std::unique_lock<std::mutex> hold(mutex_);
    return allHanded_.wait_until(hold, deadline, [this] { return handed_.size() >= expected_; });
  }
  std::map<uint32_t, Clock::time_point> Handed() {
    std::scoped_lock hold(mutex_);
    return handed_;
  }

  // Nothing else is looked at.
  void ProgressChanged(int) override {}
  void Connected(const std::string&) override {}
  void ScanEnded(const ScanReport&) override {}
  void PicturesListed(const std::vector<PictureEntry>&) override {}
  void ListDidNotArrive() override {}
  void NothingToDownload() override {}
  void DownloadBegan() override {}
  void PictureArrived(uint32_t, SharedBytes) override {}
  void PictureMissing(uint32_t) override {}
  void DownloadFinished() override {}
  void PictureDeleted(uint32_t) override {}
  void AllPicturesDeleted(const std::vector<uint32_t>&) override {}
  void LiveViewBegan() override {}
  void SnapshotBegan() override {}
  void SnapshotTaken(SharedBytes) override {}
  void SnapshotCounterFull() override {}
  void SnapshotNamed(const std::string&) override {}
  void SnapshotEnded() override {}
  void UploadSent() override {}
  void UploadEnded() override {}
  void MemoryFull() override {}
  void DeviceLost() override {}

private:
  const size_t expected_;
  std::mutex mutex_;
  std::condition_variable allHanded_;
  std::map<uint32_t, Clock::time_point> handed_;
};

struct Options {
  StreamPlan plan;
  bool split = false;
};

bool ParseCount(std::string_view text, int low, int high, int& value) {
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
    return false;
  value = parsed;
  return true;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    StreamPlan& plan = options.plan;
    if (arg == "--split") options.split = true;
    else if (arg == "--line-rate") plan.lineRate = true;
    else if (arg == "--frames" && hasValue && ParseCount(argv[++i], 1, 100000, plan.frameCount))
      continue;
    else if (arg == "--frame-rate" && hasValue && ParseCount(argv[++i], 1, 100, plan.frameRate))
      continue;
    else return std::nullopt;
  }
  return options;
}

// A fresh folder for the port's link, removed once the port is open (or at the end), so that
// an interrupted run leaves nothing behind.
class PortFolder {
public:
  PortFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-live.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PortFolder() { Remove(); }
  void Remove() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PortFolder(const PortFolder&) = delete;
  PortFolder& operator=(const PortFolder&) = delete;
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

template <typename Condition>
bool WaitFor(Condition condition, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Connects, trying again when a loaded machine let the 200 ms probe answer come late.
bool Connect(MicroscopeSession& session, const std::string& path) {
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    session.ConnectToPath(path);
    if (!WaitFor([&] { return session.Settled(); }, kConnectLimit)) return false;
    if (session.PortOpen()) return true;
  }
  return false;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
  double median = 0, p90 = 0, max = 0;
};

// Nearest-rank percentiles.
Figures FiguresOf(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  auto rank = [&](double p) {
    const size_t at =
        static_cast<size_t>(std::max(1.0, std::ceil(p * static_cast<double>(ms.size()))));
    return ms[at - 1];
  };
  return {rank(0.5), rank(0.9), ms.back()};
}

std::string Describe(const Figures& f) {
  char text[96];
  std::snprintf(text, sizeof text, "median %.2f ms, p90 %.2f ms, max %.2f ms", f.median, f.p90,
                f.max);
  return text;
}

struct Delays {
  std::vector<double> total, reader, parser;
  size_t sent = 0;
  double averageKb = 0;
};

Delays Match(const std::vector<SentFrame>& sent,
             const std::map<uint32_t, Clock::time_point>& handed) {
  Delays delays;
  delays.sent = sent.size();
  double bytes = 0;
  for (const SentFrame& frame : sent) {
    bytes += frame.bytes;
    const auto found = handed.find(frame.pictureId);
    if (found == handed.end()) continue;
    delays.total.push_back(Milliseconds(found->second - frame.written));
    if (!frame.takenSeen) continue;
    delays.reader.push_back(Milliseconds(frame.taken - frame.written));
    delays.parser.push_back(Milliseconds(found->second - frame.taken));
  }
  if (!sent.empty()) delays.averageKb = bytes / static_cast<double>(sent.size()) / 1000.0;
  return delays;
}

bool Report(const Delays& delays, const Options& options) {
  const StreamPlan& plan = options.plan;
  const Figures total = FiguresOf(delays.total);
  const auto over = std::count_if(delays.total.begin(), delays.total.end(),
                                  [](double ms) { return ms > kGoalMedianMs; });
  const bool all =
      delays.sent == static_cast<size_t>(plan.frameCount) && delays.total.size() == delays.sent;
  const bool passed = all && total.median <= kGoalMedianMs;
  std::printf(
      "live frame delay: %s; %zu of %d frames handed, %td over %.0f ms (%.1f KB, %d frames/s%s) "
      "(goal: median <= %.0f ms) %s\n",
      Describe(total).c_str(), delays.total.size(), plan.frameCount, over, kGoalMedianMs,
      delays.averageKb, plan.frameRate, plan.lineRate ? ", 115200 bit/s" : "", kGoalMedianMs,
      passed ? "PASS" : "FAIL");
  if (options.split) {
    std::printf("  wire to receive buffer (port reader, seen every 0.1 ms): %s over %zu frames\n",
                Describe(FiguresOf(delays.reader)).c_str(), delays.reader.size());
    std::printf("  receive buffer to LiveFrame (parser): %s\n",
                Describe(FiguresOf(delays.parser)).c_str());
  }
  return passed;
}

// Streams the frames to a session and returns each frame's delay; nothing when no session
// could be connected.
std::optional<Delays> Measure(const Options& options) {
  PortFolder folder;
  if (folder.Path().empty()) return std::nullopt;
  const StreamPlan& plan = options.plan;
  HandOverTimes events(static_cast<size_t>(plan.frameCount));
  MicroscopeSession session(events);
  // Declared after the session, so that its thread, which asks the session, ends first.
  LivePeer peer(folder.Path(), SimulatorLiveFrames(kFrameWidth, kFrameHeight, kViews), plan);
  if (options.split) peer.WatchHostIntake([&session] { return session.ReceivedBytes(); });
  if (!peer.Start() || !Connect(session, peer.LinkPath())) return std::nullopt;
  folder.Remove();
  session.StartLiveView();
  const auto streaming = std::chrono::seconds(plan.frameCount) / plan.frameRate;
  events.WaitForAll(Clock::now() + streaming + kStreamSlack);
  session.StopLiveView();
  WaitFor([&] { return session.Settled(); }, kStopLimit);
  session.Detach();
  peer.Stop();
  session.Close();
  return Match(peer.Frames(), events.Handed());
}

int Run(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: vexa-live-delay [--frames N] [--frame-rate R] [--line-rate] [--split]\n");
    return 2;
  }
  const std::optional<Delays> delays = Measure(*options);
  if (!delays) {
    std::fprintf(stderr, "vexa-live-delay: no session could be connected to the device\n");
    return 1;
  }
  return Report(*delays, *options) ? 0 : 1;
}

} // namespace
} // namespace vexa::bench

int main(int argc, char** argv) { return vexa::bench::Run(argc, argv); }

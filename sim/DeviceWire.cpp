/*
 * Carries the simulated device's traffic over the virtual port: Receive reads and logs the host's
 * bytes, and Send writes a packet through Write, which logs each chunk and paces it with
 * WaitForLine when lineRate is set. The stall and vanish faults are armed from the configuration
 * and each fires at most once, because StrikePoint and VanishesAfterReceiving disarm them as they
 * strike. A vanish can strike either a sent transfer or an upload being received. Pauses go
 * through the shared StopSignal, and Write gives up once a stop is requested.
 */
#include "sim/DeviceWire.h"

#include <algorithm>

#include "protocol/Packets.h"

namespace vexa::sim {

namespace {

// As the largest size_t it also compares above any real offset, so the ordering tests in Send need
// no extra case.
constexpr size_t kNoStrike = static_cast<size_t>(-1);
constexpr int kLineBitsPerSecond = 115200;
constexpr int kBitsPerByte = 10;
// With pacing on, bytes go out in chunks of this many, each booked on the line separately.
constexpr size_t kLineChunk = 64;
constexpr size_t kReceiveChunk = 4096;

} // namespace

DeviceWire::DeviceWire(VirtualPort& port, const SimConfig& config, WireLog& log, StopSignal& stop)
    : port_(port),
      config_(config),
      log_(log),
      stop_(stop),
      random_(config.seed),
      stallArmed_(config.stallAfter >= 0),
      vanishArmed_(config.vanishAfter >= 0),
      lineFree_(std::chrono::steady_clock::now()) {}

std::vector<uint8_t> DeviceWire::Receive(int timeoutMs) {
  std::vector<uint8_t> bytes(kReceiveChunk);
  int count = port_.Read(bytes.data(), static_cast<int>(bytes.size()), timeoutMs);
  // A time-out or a failed Read leaves an empty vector rather than a negative size.
  bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
  log_.Record(WireDirection::HostToDevice, bytes.data(), bytes.size());
  return bytes;
}

bool DeviceWire::Send(const std::vector<uint8_t>& packet, bool transfer) {
  size_t stallAt = StrikePoint(stallArmed_, config_.stallAfter, packet.size(), transfer);
  size_t vanishAt = StrikePoint(vanishArmed_, config_.vanishAfter, packet.size(), transfer);
  size_t sent = 0;
  // The stall plays first only when it strikes before the vanish. The bytes up to it are written,
  // then the wire pauses stallMs. If both strike at the same offset, only the vanish plays, though
  // StrikePoint has disarmed the stall as well.
  if (stallAt < vanishAt) {
    if (!Write(packet.data(), stallAt)) return false;
    sent = stallAt;
    if (!stop_.PauseMs(config_.stallMs)) return false;
  }
  if (vanishAt != kNoStrike) {
    // The bytes before the vanish offset still go out, then the port unplugs. Send reports false
    // because the packet did not get out whole.
    Write(packet.data() + sent, vanishAt - sent);
    Vanish();
    return false;
  }
  return Write(packet.data() + sent, packet.size() - sent);
}

void DeviceWire::SendGarbage(int count) {
  // Every byte is drawn below kStartByte, so no garbage byte can be read as a packet start.
  std::uniform_int_distribution<int> byte(0, kStartByte - 1);
  std::vector<uint8_t> garbage(static_cast<size_t>(std::max(count, 0)));
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(byte(random_));
  Write(garbage.data(), garbage.size());
}

bool DeviceWire::VanishesAfterReceiving(size_t received) {
  // Once received reaches vanishAfter the fault fires: with 1000, the first call seeing 1000 or
  // more bytes unplugs and disarms, and later calls return false.
  if (!vanishArmed_ || config_.vanishAfter < 0 ||
      received < static_cast<size_t>(config_.vanishAfter))
    return false;
  vanishArmed_ = false;
  Vanish();
  return true;
}

size_t DeviceWire::StrikePoint(bool& armed, int after, size_t size, bool transfer) {
  // Only a transfer strictly longer than after is struck: with after 100, a 100-byte packet passes
  // whole and a 101-byte one is cut after byte 100.
  if (!armed || !transfer || after < 0 || size <= static_cast<size_t>(after)) return kNoStrike;
  armed = false;
  return static_cast<size_t>(after);
}

bool DeviceWire::Write(const uint8_t* bytes, size_t count) {
  // Without pacing the whole count goes out as one chunk.
  size_t chunk = config_.lineRate ? kLineChunk : std::max<size_t>(count, 1);
  for (size_t done = 0; done < count; done += chunk) {
    size_t n = std::min(chunk, count - done);
    if (config_.lineRate) WaitForLine(n);
    // The stop request is checked before each chunk, so a paced send ends within one chunk of it.
    if (stop_.Requested()) return false;
    log_.Record(WireDirection::DeviceToHost, bytes + done, n);
    // A short write from the port counts as a failed send.
    if (port_.Write(bytes + done, static_cast<int>(n)) != static_cast<int>(n)) return false;
  }
  return true;
}

// Waits until the line has carried what was sent before, then books count more bytes on it.
void DeviceWire::WaitForLine(size_t count) {
  auto now = std::chrono::steady_clock::now();
  // If the line is still busy, the wait is the remaining booked time. If it is idle, booking
  // restarts from now, so idle time is never banked as credit for later bytes.
  if (lineFree_ > now)
    stop_.Pause(std::chrono::duration_cast<std::chrono::microseconds>(lineFree_ - now));
  else lineFree_ = now;
  // At 10 bits per byte on 115200 bit/s, a 64-byte chunk books 640000000 / 115200 = 5555
  // microseconds (integer division).
  lineFree_ += std::chrono::microseconds(static_cast<int64_t>(count) * kBitsPerByte * 1000000 /
                                         kLineBitsPerSecond);
}

// The device is unplugged: the host's end hangs up and the port's name disappears; then it is
// plugged in again as a new terminal.
void DeviceWire::Vanish() {
  port_.Unplug();
  // PlugIn runs whatever PauseMs returns, so the port comes back even when the pause ends early.
  stop_.PauseMs(config_.returnMs);
  port_.PlugIn();
}

} // namespace vexa::sim

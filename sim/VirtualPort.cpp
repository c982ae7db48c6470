#include "sim/VirtualPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "os/DescriptorWrite.h"

namespace vexa::sim {

namespace {

constexpr int kWriteStallMs = 2000;
constexpr int kPollSliceMs = 50;
constexpr int kArrivalMs = 100;

using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits for the events on fd for at most timeoutMs; true when they came.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  int ready = poll(&entry, 1, timeoutMs);
  return ready > 0 && (entry.revents & events) != 0;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

} // namespace

VirtualPort::VirtualPort(std::string dir, int number)
    : linkPath_(std::move(dir) + "/ttyUSB" + std::to_string(number)) {
  ok_ = OpenTerminalPair() && MakeRaw() && MakeLink();
}

VirtualPort::~VirtualPort() { Unplug(); }

bool VirtualPort::OpenTerminalPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return false;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
  char name[256];
  if (ptsname_r(master_, name, sizeof name) != 0) return false;
  terminalPath_ = name;
  terminal_ = open(terminalPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (terminal_ < 0) return false;
  int flags = fcntl(master_, F_GETFL);
  return flags >= 0 && fcntl(master_, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool VirtualPort::MakeRaw() {
  termios settings{};
  if (tcgetattr(terminal_, &settings) != 0) return false;
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  return tcsetattr(terminal_, TCSANOW, &settings) == 0;
}

bool VirtualPort::MakeLink() {
  unlink(linkPath_.c_str());
  return symlink(terminalPath_.c_str(), linkPath_.c_str()) == 0;
}

bool VirtualPort::TerminalSettings(termios& settings) const {
  return terminal_ >= 0 && tcgetattr(terminal_, &settings) == 0;
}

bool VirtualPort::SetTerminalSettings(const termios& settings) {
  return terminal_ >= 0 && tcsetattr(terminal_, TCSANOW, &settings) == 0;
}

// Written bytes reach the terminal's input queue, one for every open of its terminal side, a
// moment after the write; a host that reads them at once may leave nothing to see arrive.
bool VirtualPort::WaitUntilHostHasRead(int timeoutMs) {
  if (terminal_ < 0) return false;
  auto start = Clock::now();
  WaitFor(terminal_, POLLIN, std::min(timeoutMs, kArrivalMs));
  for (int queued = 0; ioctl(terminal_, FIONREAD, &queued) == 0 && queued > 0;) {
    if (MillisecondsSince(start) >= timeoutMs) return false;
    poll(nullptr, 0, 1);
  }
  return true;
}

void VirtualPort::Unlink() {
  if (!linkPath_.empty()) unlink(linkPath_.c_str());
}

void VirtualPort::Relink() {
  if (master_ >= 0) MakeLink();
}

// The host's end hangs up before the name goes, so a host that sees the name gone also finds its
// port hung up.
void VirtualPort::Unplug() {
  CloseIfOpen(terminal_);
  CloseIfOpen(master_);
  Unlink();
}

bool VirtualPort::PlugIn() {
  Unplug();
  ok_ = OpenTerminalPair() && MakeRaw() && MakeLink();
  return ok_;
}

int VirtualPort::Write(const uint8_t* bytes, int count) {
  return WriteAllWithin(master_, bytes, count, kWriteStallMs);
}

int VirtualPort::Read(uint8_t* bytes, int max, int timeoutMs) {
  if (master_ < 0 || max < 0) return -1;
  auto start = Clock::now();
  for (;;) {
    ssize_t n = read(master_, bytes, static_cast<size_t>(max));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) return -1;
    int left = timeoutMs - MillisecondsSince(start);
    if (left <= 0) return 0;
    WaitFor(master_, POLLIN, std::min(left, kPollSliceMs));
  }
}

} // namespace vexa::sim

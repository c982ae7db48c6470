/*
 * Opens, configures and uses a USB serial port on POSIX through a file descriptor. Open takes the
 * device in non-blocking mode, claims its file-system identity in the OpenDeviceRegistry and sets
 * exclusive mode; Close undoes these steps in reverse order. Configure sets raw 8N1 at one of four
 * speeds, and SetNonBlockingReads makes reads return at once. Write hands the bytes to
 * WriteAllWithin.
 */
#include "platform/SerialDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/DescriptorWrite.h"
#include "platform/OpenDeviceRegistry.h"

namespace vexa {

namespace {

std::string PortFolder() {
  const char* folder = std::getenv("VEXA_PORT_DIR");
  return folder && *folder ? folder : "/dev";
}

// A device as the file system knows it, whatever path led to it.
bool IdentityOf(int fd, std::string& identity) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  // Device and inode numbers, for example "2049:1234", are the same for every path that reaches
  // the device, links included, so two names for one port claim the same entry.
  identity = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  return true;
}

bool SpeedConstant(uint32_t bitsPerSecond, speed_t& speed) {
  // Only these four speeds are accepted; any other makes Configure fail.
  static const std::map<uint32_t, speed_t> speeds = {
      {9600, B9600}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  auto found = speeds.find(bitsPerSecond);
  if (found == speeds.end()) return false;
  speed = found->second;
  return true;
}

// Raw input and output: no echo, no line editing, no translation, no software flow control.
void MakeRaw8N1(termios& settings) {
  cfmakeraw(&settings);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
  // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
}

bool Holds8N1At(int fd, speed_t speed) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  return cfgetispeed(&now) == speed && cfgetospeed(&now) == speed &&
         (now.c_cflag & CSIZE) == CS8 && (now.c_cflag & (PARENB | CSTOPB)) == 0;
}

} // namespace

std::string SerialDevice::PortName(int portNumber) {
  return PortFolder() + "/ttyUSB" + std::to_string(portNumber);
}

bool SerialDevice::Open(int portNumber) {
  openDenied_ = false;
  if (fd_ >= 0) return false;
  // O_NOCTTY keeps the port from becoming the controlling terminal.
  int fd = open(PortName(portNumber).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    openDenied_ = errno == EACCES || errno == EPERM;
    return false;
  }
  std::string device;
  // The registry is claimed before TIOCEXCL, so a failure after that point must release the claim
  // as well as close the descriptor.
  if (!IdentityOf(fd, device) || !OpenDeviceRegistry::Instance().Claim(device)) {
    close(fd);
    return false;
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    OpenDeviceRegistry::Instance().Release(device);
    close(fd);
    return false;
  }
  fd_ = fd;
  heldDevice_ = device;
  return true;
}

bool SerialDevice::Configure(uint32_t bitsPerSecond) {
  speed_t speed;
  termios settings{};
  if (fd_ < 0 || !SpeedConstant(bitsPerSecond, speed) || tcgetattr(fd_, &settings) != 0)
    return false;
  MakeRaw8N1(settings);
  if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return false;
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) return false;
  // tcsetattr reports success when any one of the changes was applied, so the settings are read
  // back to check that all of them were.
  return Holds8N1At(fd_, speed);
}

bool SerialDevice::SetNonBlockingReads() {
  termios settings{};
  if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return false;
  // VMIN and VTIME of 0 make read return at once with whatever is queued, possibly nothing.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) return false;
  int flags = fcntl(fd_, F_GETFL);
  return flags >= 0 && fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

void SerialDevice::Close() {
  if (fd_ < 0) return;
  ioctl(fd_, TIOCNXCL);
  OpenDeviceRegistry::Instance().Release(heldDevice_);
  close(fd_);
  fd_ = -1;
}

bool SerialDevice::IsOpen() const { return fd_ >= 0; }

int SerialDevice::QueueLength() {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, FIONREAD, &queued) != 0) return 0;
  return std::max(queued, 0);
}

bool SerialDevice::Gone() {
  if (fd_ < 0) return false;
  // With no events requested, poll still reports hang-up, error and invalid descriptor; a zero
  // timeout means it does not wait, and an interrupted poll counts as not gone.
  pollfd entry{fd_, 0, 0};
  if (poll(&entry, 1, 0) < 0) return errno != EINTR;
  return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int SerialDevice::Read(uint8_t* bytes, int count) {
  if (fd_ < 0 || count < 0) return -1;
  if (count == 0) return 0;
  ssize_t n = read(fd_, bytes, static_cast<size_t>(count));
  if (n >= 0) return static_cast<int>(n);
  // With O_NONBLOCK set, EAGAIN means nothing is queued; both it and an interruption count as zero
  // bytes read.
  return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

// Writes everything, waiting while the driver's queue is full; gives up with -1 on an error or
// when the driver has taken nothing for several seconds.
int SerialDevice::Write(const uint8_t* bytes, int count) {
  return WriteAllWithin(fd_, bytes, count, kWriteStallMs);
}

} // namespace vexa

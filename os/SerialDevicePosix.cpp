#include "os/SerialDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "os/DescriptorWrite.h"
#include "os/DeviceLock.h"
#include "os/OpenDeviceRegistry.h"
#include "os/SerialLockFile.h"

namespace vexa {

namespace {

std::string PortFolder() {
  const char* folder = std::getenv("VEXA_PORT_DIR");
  return folder && *folder ? folder : "/dev";
}

// Where serial lock files are kept: the folder VEXA_LOCK_DIR names (which only tests set), else
// the system's.
std::string LockFileFolder() {
  const char* folder = std::getenv("VEXA_LOCK_DIR");
  return folder && *folder ? folder : SerialLockFile::kSystemFolder;
}

// A device as the file system knows it, whatever path led to it.
bool IdentityOf(int fd, std::string& identity) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  identity = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  return true;
}

OpenFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV: return OpenFailure::NoSuchPort;
    case EACCES:
    case EPERM: return OpenFailure::Denied;
    case EBUSY: return OpenFailure::InUse;
    default: return OpenFailure::NotAPort;
  }
}

// The vexa program whose advisory lock holds the device at path; 0 when none is known.
long HolderOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? DeviceLockHolder(status) : 0;
}

// Takes the advisory lock and, where there is one, the serial lock file; the program holding
// the port when another one does (0 when it is not known).
std::optional<long> LockAgainstOthers(int fd, std::optional<SerialLockFile>& lockFile) {
  struct stat status {};
  if (!LockDevice(fd)) return fstat(fd, &status) == 0 ? DeviceLockHolder(status) : 0;
  if (!lockFile) return std::nullopt;
  if (const auto holder = lockFile->Take()) return *holder;
  return std::nullopt;
}

bool SpeedConstant(uint32_t bitsPerSecond, speed_t& speed) {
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
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
}

bool Holds8N1At(int fd, speed_t speed) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  return cfgetispeed(&now) == speed && cfgetospeed(&now) == speed && (now.c_cflag & CSIZE) == CS8 &&
         (now.c_cflag & (PARENB | CSTOPB)) == 0;
}

} // namespace

std::string SerialDevice::PortName(int portNumber) {
  return PortFolder() + "/ttyUSB" + std::to_string(portNumber);
}

// Another program's serial lock file is looked at before the device is opened at all, so that
// a port such a program holds is left untouched. Then: another open of the device in this
// process, another program's exclusive mode (refused to all but root) and another vexa
// program's advisory lock each mean the port is in use.
bool SerialDevice::Open(const std::string& path) {
  failure_ = OpenFailure::None;
  holder_ = 0;
  staleLock_.reset();
  if (fd_ >= 0) return Refuse(OpenFailure::InUse);
  std::optional<SerialLockFile> lockFile = SerialLockFile::For(path, LockFileFolder());
  if (lockFile) {
    const auto holder = lockFile->Holder();
    if (const auto pid = lockFile->RemovedStale()) staleLock_ = StaleLock{lockFile->Path(), *pid};
    if (holder) return Refuse(OpenFailure::InUse, *holder);
  }
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const OpenFailure failure = FailureOf(errno);
    return Refuse(failure, failure == OpenFailure::InUse ? HolderOf(path) : 0);
  }
  std::string device;
  if (!isatty(fd) || !IdentityOf(fd, device)) {
    close(fd);
    return Refuse(OpenFailure::NotAPort);
  }
  if (!OpenDeviceRegistry::Instance().Claim(device)) {
    close(fd);
    return Refuse(OpenFailure::InUse);
  }
  const std::optional<long> holder = LockAgainstOthers(fd, lockFile);
  if (holder || ioctl(fd, TIOCEXCL) != 0) {
    if (lockFile) lockFile->Release();
    OpenDeviceRegistry::Instance().Release(device);
    close(fd);
    return holder ? Refuse(OpenFailure::InUse, *holder) : Refuse(OpenFailure::NotAPort);
  }
  // What the device sent before (the rest of an interrupted transfer) is no answer to this open.
  tcflush(fd, TCIFLUSH);
  fd_ = fd;
  heldDevice_ = device;
  lockFile_ = std::move(lockFile);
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
  return Holds8N1At(fd_, speed);
}

bool SerialDevice::SetNonBlockingReads() {
  termios settings{};
  if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return false;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) return false;
  int flags = fcntl(fd_, F_GETFL);
  return flags >= 0 && fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The advisory lock goes with the descriptor.
void SerialDevice::Close() {
  if (fd_ < 0) return;
  if (lockFile_) lockFile_->Release();
  lockFile_.reset();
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
  pollfd entry{fd_, 0, 0};
  if (poll(&entry, 1, 0) < 0) return errno != EINTR;
  return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

SerialDevice::WaitHandle SerialDevice::InputHandle() const { return fd_; }

bool SerialDevice::WaitForInput(WaitHandle handle, int timeoutMs) {
  if (handle < 0) return false;
  pollfd entry{static_cast<int>(handle), POLLIN, 0};
  const int ready = poll(&entry, 1, timeoutMs);
  return ready > 0 || (ready < 0 && errno != EINTR);
}

int SerialDevice::Read(uint8_t* bytes, int count) {
  if (fd_ < 0 || count < 0) return -1;
  if (count == 0) return 0;
  ssize_t n = read(fd_, bytes, static_cast<size_t>(count));
  if (n >= 0) return static_cast<int>(n);
  return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

// Writes everything, waiting while the driver's queue is full; gives up with -1 on an error or
// when the driver has taken nothing for several seconds.
int SerialDevice::Write(const uint8_t* bytes, int count) {
  return WriteAllWithin(fd_, bytes, count, kWriteStallMs);
}

} // namespace vexa

#include "os/SerialLockFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vexa {
namespace {

constexpr const char* kDeviceFolder = "/dev/";

// A writer of a lock file that has made it and not yet written its process id is this far at
// most from doing so.
constexpr useconds_t kWritingPauseUs = 200000;

// The process id a lock file holds: ASCII digits, perhaps padded with spaces; 0 when it holds
// none (empty, anything else, a link), -1 when it may not be read.
pid_t ReadProcessId(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == EACCES ? -1 : 0;
  char text[32] = {};
  const ssize_t count = read(fd, text, sizeof text - 1);
  close(fd);
  if (count <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// A process that exists, also one of another user (whom no signal may be sent).
bool Alive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

std::optional<SerialLockFile> SerialLockFile::For(const std::string& devicePath,
                                                  const std::string& folder) {
  char* real = realpath(devicePath.c_str(), nullptr);
  if (!real) return std::nullopt;
  const std::string device = real;
  std::free(real);
  const std::string prefix = kDeviceFolder;
  if (device.rfind(prefix, 0) != 0 || device.size() == prefix.size() ||
      device.find('/', prefix.size()) != std::string::npos)
    return std::nullopt;
  return SerialLockFile(folder, device.substr(prefix.size()));
}

SerialLockFile::SerialLockFile(std::string folder, std::string deviceName)
    : folder_(std::move(folder)), path_(folder_ + "/LCK.." + deviceName) {}

// A file without a process id may be one another program is writing now: it is read once more
// after a pause, and is stale when it still names none. One this process may not read is
// another user's, held by a process that is not known.
std::optional<pid_t> SerialLockFile::Holder() {
  struct stat status {};
  if (lstat(path_.c_str(), &status) != 0) return std::nullopt;
  pid_t pid = ReadProcessId(path_);
  if (pid == 0) {
    usleep(kWritingPauseUs);
    if (lstat(path_.c_str(), &status) != 0) return std::nullopt;
    pid = ReadProcessId(path_);
  }
  if (pid == getpid()) return std::nullopt;
  if (pid < 0) return pid_t{0};
  if (pid > 0 && Alive(pid)) return pid;
  if (unlink(path_.c_str()) == 0) removedStale_ = pid;
  return std::nullopt;
}

// The lock file appears whole or not at all: a complete temporary file is linked under its name,
// which fails when the name exists. A stale lock file found there is removed and the link tried
// once more; one that may not be removed holds no port, which then goes without a lock file. One
// naming this process is its own (a process holds each device once).
std::optional<pid_t> SerialLockFile::Take() {
  if (taken_) return std::nullopt;
  if (access(folder_.c_str(), W_OK) != 0) return std::nullopt;
  const std::string temporary = WriteTemporary();
  if (temporary.empty()) return std::nullopt;
  std::optional<pid_t> holder;
  for (int attempt = 0; attempt < 2 && !taken_ && !holder; ++attempt) {
    const bool linked = link(temporary.c_str(), path_.c_str()) == 0;
    const bool exists = !linked && errno == EEXIST;
    if (linked || (exists && ReadProcessId(path_) == getpid())) taken_ = true;
    else if (!exists) break; // the folder takes no lock file: the port goes without one
    else holder = Holder();
  }
  unlink(temporary.c_str());
  return holder;
}

std::string SerialLockFile::WriteTemporary() const {
  std::string path = folder_ + "/LTMP.XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  const bool written =
      fchmod(fd, 0644) == 0 && write(fd, text, static_cast<size_t>(length)) == length;
  close(fd);
  if (written) return path;
  unlink(path.c_str());
  return {};
}

void SerialLockFile::Release() {
  if (!taken_) return;
  taken_ = false;
  if (ReadProcessId(path_) == getpid()) unlink(path_.c_str());
}

} // namespace vexa

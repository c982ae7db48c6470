#include "os/DeviceLock.h"

#include <sys/file.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace vexa {
namespace {

// A file as /proc/locks names it: major and minor of its file system in hex, inode in decimal.
std::string LockListName(const struct stat& device) {
  char name[64];
  std::snprintf(name, sizeof name, "%02x:%02x:%llu", major(device.st_dev), minor(device.st_dev),
                static_cast<unsigned long long>(device.st_ino));
  return name;
}

} // namespace

bool LockDevice(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Each line: "<n>: FLOCK  ADVISORY  WRITE <pid> <maj>:<min>:<inode> <start> <end>"; a waiting
// lock has "->" before FLOCK.
pid_t DeviceLockHolder(const struct stat& device) {
  const std::string file = LockListName(device);
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, where;
    long pid = 0;
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;
    if (fields >> advisory >> access >> pid >> where && where == file && pid > 0)
      return static_cast<pid_t>(pid);
  }
  return 0;
}

} // namespace vexa

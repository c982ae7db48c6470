#pragma once
// The serial lock file of the UUCP convention (POSIX only): <folder>/LCK..<device name>, holding
// the process id of the program that has the port, as ten characters and a newline. Other
// serial programs (terminal programs, modem tools) look for it before they open a port, and
// leave a port alone whose lock file names a live process; vexa does the same with theirs.
#include <optional>
#include <string>
#include <sys/types.h>

namespace vexa {

class SerialLockFile {
public:
  // Where the system keeps serial lock files.
  static constexpr const char* kSystemFolder = "/var/lock";

  // The lock file of the device devicePath leads to (through any links), in folder: only for a
  // device of /dev itself (/dev/ttyUSB0, also when reached as /dev/serial/by-id/...); nothing for
  // others, such as a pseudo-terminal, whose name is no serial line's.
  static std::optional<SerialLockFile> For(const std::string& devicePath,
                                           const std::string& folder = kSystemFolder);

  SerialLockFile(std::string folder, std::string deviceName);

  const std::string& Path() const { return path_; }
  // The program that holds the port by its lock file: nothing when there is no lock file or it
  // is this process's. A stale lock file holds nothing and is removed (where this process may):
  // one naming a process that has ended, and one from which no process id can be read (empty,
  // anything else, a link). The value is the holder's process id, 0 when it is not known (a lock
  // file this process may not read).
  std::optional<pid_t> Holder();
  // When a Holder or Take removed a stale lock file: the process it named, 0 for none.
  std::optional<pid_t> RemovedStale() const { return removedStale_; }
  // Writes this process's lock file where the folder may be written (otherwise the port goes
  // without one). The holder when another live program has the port.
  std::optional<pid_t> Take();
  // Removes the lock file if this process wrote it.
  void Release();

private:
  // Writes this process's id into a new temporary file of the folder; its path, or empty.
  std::string WriteTemporary() const;

  std::string folder_;
  std::string path_;
  bool taken_ = false;
  std::optional<pid_t> removedStale_;
};

} // namespace vexa

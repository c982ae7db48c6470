#pragma once
// The advisory lock every vexa program takes on the serial device it holds open (POSIX only).
// Unlike the terminal's exclusive mode, which root passes, it stops root's programs too; the
// system releases it with the last descriptor, also when a program crashes.
#include <sys/stat.h>
#include <sys/types.h>

namespace vexa {

// Takes the lock of the device fd refers to, without waiting; false when another open file of
// it holds the lock.
bool LockDevice(int fd);
// The process holding the lock of the device file with this status, as the system lists its
// locks (/proc/locks); 0 when it is not known.
pid_t DeviceLockHolder(const struct stat& device);

} // namespace vexa

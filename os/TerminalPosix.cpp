/*
 * Tells on POSIX whether a standard stream is a terminal; reaching a starting console has nothing
 * to do here.
 */
#include "os/Terminal.h"

#include <unistd.h>

namespace vexa {

bool IsTerminal(StandardStream stream) {
  const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                 : stream == StandardStream::Output ? STDOUT_FILENO
                                                    : STDERR_FILENO;
  return isatty(fd) == 1;
}

void ReachStartingConsole() {}

} // namespace vexa

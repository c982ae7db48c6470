#pragma once
// Running part of a test as a user without privileges (POSIX only), for what root is exempt from.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vexa::test {

// Runs body as an unprivileged user when the test runs as root (who may open anything); the
// result is body's, through the exit status of a child process.
inline bool AsUnprivilegedUser(const std::function<bool()>& body) {
  if (geteuid() != 0) return body();
  const pid_t child = fork();
  if (child == 0) {
    const uid_t nobody = 65534;
    _exit(setgid(nobody) == 0 && setuid(nobody) == 0 && body() ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace vexa::test

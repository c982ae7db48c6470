#include "os/Shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

namespace vexa {

namespace {

enum class Lookup { PathAsGiven, SearchPath };

// The child is reaped by a detached waiter, so no zombie remains and nobody waits for it.
void ReapInBackground(pid_t child) {
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Starts program with the given arguments, without a shell; false when it could not start.
bool Spawn(Lookup lookup, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child starts with no blocked signals, whatever the calling thread blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  const int result = lookup == Lookup::SearchPath
                         ? posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ)
                         : posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) return false;
  ReapInBackground(child);
  return true;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

} // namespace

bool StartProgram(const std::string& commandLine) {
  const std::string path = WithoutTrailingBlanks(commandLine);
  if (path.empty()) return false;
  return Spawn(Lookup::PathAsGiven, {path});
}

bool OpenDocument(const std::string& target) {
  // A target that looks like an option would be taken as one by the handler.
  if (target.empty() || target.front() == '-') return false;
  return Spawn(Lookup::SearchPath, {"xdg-open", target});
}

} // namespace vexa

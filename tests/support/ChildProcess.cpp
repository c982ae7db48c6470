#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vexa::test {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with the additions, each replacing a variable of its name.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& [name, value] : added) replaced = replaced || text.rfind(name + "=", 0) == 0;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : added) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what is there; false at the end of the stream.
bool Drain(int fd, std::string* into) {
  char buffer[4096];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  if (count <= 0) return false;
  if (into) into->append(buffer, static_cast<size_t>(count));
  return true;
}

struct Pipes {
  int input[2] = {-1, -1}; // [0] the child's standard input, [1] ours
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
};

bool MakeInput(Pipes& pipes, bool terminal) {
  if (!terminal) return pipe(pipes.input) == 0;
  // openpty gives the controlling side first: ours.
  return openpty(&pipes.input[1], &pipes.input[0], nullptr, nullptr, nullptr) == 0;
}

[[noreturn]] void BecomeChild(const Pipes& pipes, const std::string& program,
                              const std::string& folder, char** argv, char** envp) {
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  dup2(pipes.input[0], STDIN_FILENO);
  dup2(pipes.out[1], STDOUT_FILENO);
  dup2(pipes.err[1], STDERR_FILENO);
  // Nothing else of this process stays open in the program: a simulator's end of its terminal
  // kept open there would keep the port from ever hanging up.
  close_range(3, ~0U, 0);
  execve(program.c_str(), argv, envp);
  _exit(127);
}

// Collects standard output and error until both end or the deadline passes; false then.
bool Collect(const Pipes& pipes, const ProcessInput& input, pid_t child, ProcessOutcome& outcome,
             Clock::time_point deadline) {
  const bool terminal = input.terminal;
  bool outOpen = true, errOpen = true, interrupted = false;
  while (outOpen || errOpen) {
    if (!interrupted && input.interruptWhen && input.interruptWhen()) {
      interrupted = true;
      kill(child, input.interruptSignal);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[3] = {{pipes.out[0], static_cast<short>(outOpen ? POLLIN : 0), 0},
                     {pipes.err[0], static_cast<short>(errOpen ? POLLIN : 0), 0},
                     {terminal ? pipes.input[1] : -1, POLLIN, 0}};
    const long long wait = input.interruptWhen && !interrupted ? 10 : 1000;
    if (poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), wait))) < 0) continue;
    if (fds[0].revents) outOpen = Drain(pipes.out[0], &outcome.out);
    if (fds[1].revents) errOpen = Drain(pipes.err[0], &outcome.err);
    if (fds[2].revents & POLLIN) Drain(pipes.input[1], nullptr); // the terminal's echo
  }
  return true;
}

} // namespace

// /proc/<pid>/stat: "pid (name) state parent ..."; the name may hold blanks and parentheses.
bool IsRunningChild(long pid, const std::string& name) {
  const std::string folder = "/proc/" + std::to_string(pid);
  std::ifstream statFile(folder + "/stat"), commFile(folder + "/comm");
  std::string stat, comm;
  if (!std::getline(statFile, stat) || !std::getline(commFile, comm)) return false;
  const size_t afterName = stat.rfind(") ");
  if (afterName == std::string::npos) return false;
  std::istringstream fields(stat.substr(afterName + 2));
  char state = 0;
  long parent = 0;
  fields >> state >> parent;
  return parent == getpid() && state != 'Z' && comm == name;
}

ProcessOutcome RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessInput& input, std::chrono::milliseconds limit) {
  ProcessOutcome outcome;
  std::vector<std::string> argumentTexts{program};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentTexts = EnvironmentWith(input.environment);
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);
  Pipes pipes;
  if (!MakeInput(pipes, input.terminal) || pipe(pipes.out) != 0 || pipe(pipes.err) != 0)
    return outcome;
  const pid_t child = fork();
  if (child == 0) BecomeChild(pipes, program, input.workingFolder, argv.data(), envp.data());
  for (int fd : {pipes.input[0], pipes.out[1], pipes.err[1]}) close(fd);
  // A short text fits the pipe or the terminal's buffer whole.
  const ssize_t written = write(pipes.input[1], input.text.data(), input.text.size());
  (void)written;
  if (!input.terminal) close(pipes.input[1]);
  const bool ended = child > 0 && Collect(pipes, input, child, outcome, Clock::now() + limit);
  if (child > 0 && !ended) kill(child, SIGKILL);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && ended && WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  for (int fd : {pipes.out[0], pipes.err[0]}) close(fd);
  if (input.terminal) close(pipes.input[1]);
  return outcome;
}

} // namespace vexa::test

#pragma once
// Runs a program as a user would from a shell: its own environment additions, what it reads on
// standard input (a pipe, or a terminal), and what it writes and returns.
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexa::test {

struct ProcessInput {
  std::vector<std::pair<std::string, std::string>> environment{}; // added to this process's own
  std::string workingFolder{}; // where it starts; empty: where this process is
  std::string text{};          // written to its standard input, which is then closed (a pipe)
  bool terminal = false;       // standard input is a terminal that receives text
  // Looked at while the program runs: once it holds, the program gets interruptSignal (SIGINT,
  // as from Ctrl-C, unless another is given).
  std::function<bool()> interruptWhen{};
  int interruptSignal = SIGINT;
};

struct ProcessOutcome {
  int status = -1; // the exit status; -1 when it crashed or was killed after the limit
  std::string out, err;
};

// A program this process started, by the name the system shows for it, that still runs.
bool IsRunningChild(long pid, const std::string& name);

ProcessOutcome RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessInput& input,
                          std::chrono::milliseconds limit = std::chrono::seconds(120));

} // namespace vexa::test

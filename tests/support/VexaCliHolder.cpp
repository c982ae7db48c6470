/*
 * Runs vexa-cli on a worker thread so a test can hold a port with another program and let it go
 * later. Start and Release share that thread and two atomic flags: release_ asks the running
 * process to be interrupted, and ended_ tells that it has exited.
 */
#include "tests/support/VexaCliHolder.h"

#include <regex>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace vexa::test {

long ProcessNamedIn(const std::string& message) {
  std::smatch match;
  // A message holding "(process 1234)" gives 1234; one without that pattern gives 0.
  return std::regex_search(message, match, std::regex(R"(\(process ([0-9]+)\))"))
             ? std::stol(match[1])
             : 0;
}

bool VexaCliHolder::Start(int port, const std::function<bool()>& attached,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Joins any earlier run first; release_ is cleared only after Release has set it, and ended_
    // is cleared so the previous run's end cannot stop the coming wait at once.
    Release();
    release_ = false;
    ended_ = false;
    thread_ = std::thread([this, port, environment] {
      ProcessInput input;
      input.environment = environment;
      input.terminal = true;
      input.interruptWhen = [this] { return release_.load(); };
      RunProcess(BuildFolder() + "/cli/vexa-cli", {"--port", std::to_string(port), "--delete-all"},
                 input);
      ended_ = true;
    });
    WaitUntil([&] { return attached() || ended_; });
    if (attached()) return true;
  }
  Release();
  return false;
}

void VexaCliHolder::Release() {
  release_ = true;
  if (thread_.joinable()) thread_.join();
}

} // namespace vexa::test

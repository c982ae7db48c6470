#pragma once
// vexa-cli holding a port, as another program that uses the microscope: run as
// `vexa-cli --port N --delete-all` with a terminal for its question, it connects and then holds
// the port while it waits for the answer, until the test releases it as Ctrl-C does.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexa::test {

// The process id a message about a port in use names ("(process 1234)"); 0 when it names none.
long ProcessNamedIn(const std::string& message);

class VexaCliHolder {
public:
  ~VexaCliHolder() { Release(); }

  // Starts it on port, with these additions to the environment, until attached() holds (the
  // device took its Attach); a loaded machine can let its scan miss the device's answer, so it
  // is started again, at most five times. false when it never connected.
  bool Start(int port, const std::function<bool()>& attached,
             const std::vector<std::pair<std::string, std::string>>& environment = {});
  // Ends it (SIGINT) and waits until it has ended.
  void Release();

private:
  std::thread thread_;
  std::atomic<bool> release_{false};
  std::atomic<bool> ended_{false};
};

} // namespace vexa::test

#include "os/Shell.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace vexa {

bool StartProgram(const std::string& commandLine) {
  if (commandLine.empty()) return false;
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool OpenDocument(const std::string& target) {
  if (target.empty()) return false;
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Values above 32 report success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace vexa

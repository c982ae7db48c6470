/*
 * Tells on Windows whether a standard stream is a console, and points unset output and error at
 * the parent's console.
 */
#include "os/Terminal.h"

#include <windows.h>

#include <cstdio>

namespace vexa {

bool IsTerminal(StandardStream stream) {
  const DWORD id = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                   : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                      : STD_ERROR_HANDLE;
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so files and pipes count as no terminal.
  return GetConsoleMode(GetStdHandle(id), &mode) != 0;
}

namespace {

bool Leads(DWORD id) {
  const HANDLE handle = GetStdHandle(id);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void ReachStartingConsole() {
  const bool output = Leads(STD_OUTPUT_HANDLE), error = Leads(STD_ERROR_HANDLE);
  // Without a parent console, attaching fails and both streams stay as they are.
  if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) std::freopen("CONOUT$", "w", stdout);
  if (!error) std::freopen("CONOUT$", "w", stderr);
}

} // namespace vexa

/*
 * Tells whether a standard stream is a console by asking Windows for its console mode; the query
 * fails for files and pipes.
 */
#include "platform/Terminal.h"

#include <windows.h>

namespace vexa {

bool IsTerminal(StandardStream stream) {
  const DWORD id = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                   : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                      : STD_ERROR_HANDLE;
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(id), &mode) != 0;
}

} // namespace vexa

#pragma once
// Ctrl-C (SIGINT) and SIGTERM end a command at its next wait rather than the process at once,
// so that no file is left half-written and a running live view is stopped on the device.
namespace vexa::cli {

// From now on the two signals only mark the process interrupted.
void CatchInterruption();
// From now on they end the process again, as while it waits for an answer typed at a prompt.
void LetInterruptionEnd();
bool Interrupted();

} // namespace vexa::cli

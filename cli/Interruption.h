#pragma once
// Ctrl-C (SIGINT), SIGTERM and SIGHUP (its terminal closed) end a command at its next wait rather
// than the process at once, so that no file is left half-written, a running live view is stopped
// on the device and the port is let go.
namespace vexa::cli {

// From now on these signals only mark the process interrupted.
void CatchInterruption();
// From now on they end the process again, as while it waits for an answer typed at a prompt.
void LetInterruptionEnd();
bool Interrupted();

} // namespace vexa::cli

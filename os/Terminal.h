#pragma once
// The standard streams of a command-line program as a person at a terminal sees them.
namespace vexa {

enum class StandardStream { Input, Output, Error };

// The stream is a terminal (not a file or a pipe).
bool IsTerminal(StandardStream stream);

// A window program on Windows starts without standard output: where the program that started it
// has a console, output and error are sent there, unless they already go somewhere (a file, a
// pipe). Elsewhere nothing changes.
void ReachStartingConsole();

} // namespace vexa

#pragma once
// The standard streams of a command-line program as a person at a terminal sees them.
namespace vexa {

enum class StandardStream { Input, Output, Error };

// The stream is a terminal (not a file or a pipe).
bool IsTerminal(StandardStream stream);

} // namespace vexa

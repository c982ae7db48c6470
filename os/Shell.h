#pragma once
// Starting programs and opening documents.
#include <string>

namespace vexa {

// Starts the program at commandLine's path without waiting and without a shell; on Windows the
// whole command line is handed to the system as it stands. false when it could not be started.
bool StartProgram(const std::string& commandLine);
// Opens a document or address with the desktop's default handler.
bool OpenDocument(const std::string& target);

} // namespace vexa

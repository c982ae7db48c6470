#pragma once
// Gives the calling thread a name that debuggers and system tools show.
#include <string>

namespace vexa {

void NameCurrentThread(const std::string& name);

} // namespace vexa

#pragma once
// The English texts that the program carries itself, for a System.ini that lacks them: those
// of the delivered System.ini, for every message the window shows.
#include <string>

namespace vexa {

// Message number's built-in English text (ASCII); empty for a message the window does not show.
const std::string& BuiltInEnglishText(int number);

} // namespace vexa

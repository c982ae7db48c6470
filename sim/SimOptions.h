#pragma once
// Command-line options of vexa-sim, parsed into a SimConfig.
#include <string>
#include <vector>

#include "sim/SimConfig.h"

namespace vexa::sim {

enum class OptionsOutcome { Run, Help, Error };

// args excludes the program name. On Error, *error says which option was wrong.
OptionsOutcome ParseSimOptions(const std::vector<std::string>& args, SimConfig& config,
                               std::string* error);
std::string SimOptionsHelp();

} // namespace vexa::sim

#pragma once
// vexa-cli: the microscope from the command line.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace vexa::cli {

// Runs one command line (without the program's name); the exit status.
int Run(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
        std::ostream& err);

} // namespace vexa::cli

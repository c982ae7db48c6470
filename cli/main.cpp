// vexa-cli: lists, downloads, deletes and uploads the microscope's pictures, takes a snapshot
// and presses its remote keys, from the command line.
#include <iostream>

#include "cli/VexaCli.h"

int main(int argc, char** argv) {
  return vexa::cli::Run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                        std::cerr);
}

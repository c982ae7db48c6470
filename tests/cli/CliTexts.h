#pragma once
// What vexa-cli says when a scan finds no microscope, as the cli tests expect it.
#include <string>

namespace vexa::test {

inline const std::string kCliNotFound =
    "vexa-cli: No microscope found. Check the USB cable and that the microscope is switched on.\n";

} // namespace vexa::test

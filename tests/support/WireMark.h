#pragma once
// A mark on the wire: bytes no packet starts with, written by a test through a port it holds.
// They reach the device after whatever anyone sent before, so the packets the device received
// before them are all that was sent until then.
#include <string>
#include <vector>

#include "os/SerialDevice.h"

namespace vexa::test {

// Writes the mark through port and waits until the simulator's wire log shows it; the host's
// packets before it (everything, when the mark never showed).
std::vector<std::string> HostPacketsBeforeMark(SerialDevice& port, const std::string& wireLog);

} // namespace vexa::test

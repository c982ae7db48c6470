/*
 * Builds the messages for ports that could not be opened, in singular or plural wording, with the
 * holding process where it is known. PassedOverText puts the in-use text first and the
 * access-denied text after it, and gives none when both lists are empty.
 */
#include "serial/PortRefusals.h"

namespace vexa {
namespace {

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  // Puts ", " only between names: {"a", "b"} gives "a, b", and an empty list gives "".
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

std::string WithHolder(const BusyPort& port) {
  // A holder of 0 (or below) leaves the bare name.
  return port.holder > 0 ? port.name + " (process " + std::to_string(port.holder) + ")" : port.name;
}

} // namespace

std::string AccessDeniedText(const std::vector<std::string>& ports) {
  // Any count other than one, zero included, takes the plural wording.
  const bool one = ports.size() == 1;
  return std::string(one ? "The serial port " : "The serial ports ") + Listed(ports) +
         (one ? " could not be opened: you have no access to it."
              : " could not be opened: you have no access to them.") +
         " On Debian, add yourself to the group dialout (sudo adduser $USER dialout), then log "
         "out and in again.";
}

std::string InUseText(const std::vector<BusyPort>& ports) {
  // With several ports, each name carries its own holder in the comma list via WithHolder.
  if (ports.size() == 1) {
    const BusyPort& port = ports.front();
    return "The serial port " + port.name + " is in use by another program" +
           (port.holder > 0 ? " (process " + std::to_string(port.holder) + ")" : "") +
           ". Close that program, then connect again.";
  }
  std::vector<std::string> names;
  for (const BusyPort& port : ports) names.push_back(WithHolder(port));
  return "The serial ports " + Listed(names) +
         " are in use by other programs. Close those programs, then connect again.";
}

std::optional<std::string> PassedOverText(const std::vector<BusyPort>& inUse,
                                          const std::vector<std::string>& denied) {
  std::string text;
  if (!inUse.empty()) text = InUseText(inUse);
  // The space goes in only when an in-use text already stands before it.
  if (!denied.empty()) text += (text.empty() ? "" : " ") + AccessDeniedText(denied);
  if (text.empty()) return std::nullopt;
  return text;
}

} // namespace vexa

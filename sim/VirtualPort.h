#pragma once
// VirtualPort: the device end of a pseudo-terminal, linked as <dir>/ttyUSB<n> so that the host
// finds it like a serial port. The terminal side is raw (no echo, no line editing, no
// translation). The port keeps one terminal-side descriptor of its own open, so the device end
// never sees a hang-up: bytes written while no host has the port open stay queued for it, and
// the host can close and reopen the port at will. Only unplugging hangs the host's end up.
#include <cstdint>
#include <string>
#include <termios.h>

namespace vexa::sim {

class VirtualPort {
public:
  VirtualPort(std::string dir, int number);
  ~VirtualPort();
  VirtualPort(const VirtualPort&) = delete;
  VirtualPort& operator=(const VirtualPort&) = delete;

  // True when the pseudo-terminal exists and the link was made.
  bool Ok() const { return ok_; }
  // <dir>/ttyUSB<n>.
  std::string LinkPath() const { return linkPath_; }
  // The terminal device the link points to (/dev/pts/...).
  std::string TerminalPath() const { return terminalPath_; }
  int MasterFd() const { return master_; }
  // The terminal side's line settings as the host last set them (speed, modes).
  bool TerminalSettings(termios& settings) const;
  bool SetTerminalSettings(const termios& settings);

  // Device -> host. Writes all count bytes, waiting while the host's queue is full; returns count,
  // or -1 on error or when the host has taken nothing for a long time (about two seconds).
  int Write(const uint8_t* bytes, int count);
  // Host -> device. Waits up to timeoutMs for bytes; returns the number read (at most max),
  // 0 on time-out, -1 on error.
  int Read(uint8_t* bytes, int max, int timeoutMs);

  // Waits until the host has read what was written to it (once it arrived, which can take a
  // moment); false when it has not within timeoutMs.
  bool WaitUntilHostHasRead(int timeoutMs);

  // Removes the link: the device vanishes for new opens (already open descriptors keep working).
  void Unlink();
  // Makes the link again, replacing whatever has its name.
  void Relink();
  // The device is unplugged: the link goes and the terminal is closed, so that a host holding
  // the port sees a hang-up.
  void Unplug();
  // Plugged in again: a new terminal under the same link. false when it could not be made.
  bool PlugIn();

private:
  bool OpenTerminalPair();
  bool MakeRaw();
  bool MakeLink();

  std::string linkPath_;
  std::string terminalPath_;
  int master_ = -1;
  int terminal_ = -1;
  bool ok_ = false;
};

} // namespace vexa::sim

#pragma once
// One serial device by port number or by path. Port n is \\.\COM<n> on Windows; on POSIX it is
// <dir>/ttyUSB<n>, <dir> being /dev or the folder named by VEXA_PORT_DIR. Exclusive open, so that
// one program at a time holds the port: share mode 0 on Windows; on POSIX the terminal's
// exclusive mode (released before closing so the port can be opened again), the advisory lock
// every vexa program takes (DeviceLock) and the serial lock file other programs look for
// (SerialLockFile). Raw 8N1 at the given speed, queue length, reads that never wait, writes that
// complete.
#include <cstdint>
#include <optional>
#include <string>

#ifndef _WIN32
#include "os/SerialLockFile.h"
#endif

namespace vexa {

// Why an open failed.
enum class OpenFailure {
  None,
  NoSuchPort, // nothing by that name, or no device behind it
  Denied,     // the device exists, but the user may not open it
  InUse,      // another program (or another open of this one) holds the port
  NotAPort    // it opened, but is no serial device whose line can be set
};

// A serial lock file that an Open found stale and removed: its path, and the process it named
// (0: none could be read from it).
struct StaleLock {
  std::string path;
  long pid = 0;
};

class SerialDevice {
public:
  // A write gives up when the driver has taken nothing for this long.
  static constexpr int kWriteStallMs = 5000;

  SerialDevice() = default;
  ~SerialDevice() { Close(); }
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  static std::string PortName(int portNumber);
  // The number whose PortName is name; nothing for any other name.
  static std::optional<int> PortNumberOf(const std::string& name);

  // Opens for reading and writing, exclusively, existing devices only; what the device sent
  // before is discarded. false on failure.
  bool Open(int portNumber) { return Open(PortName(portNumber)); }
  bool Open(const std::string& path);
  // Why the last Open failed; None after one that succeeded.
  OpenFailure Failure() const { return failure_; }
  // The last Open failed because the device exists but the user may not open it.
  bool OpenDenied() const { return failure_ == OpenFailure::Denied; }
  // When the last Open found the port in use: the process holding it, 0 when not known.
  long Holder() const { return holder_; }
  // The stale lock file the last Open removed, if it did.
  const std::optional<StaleLock>& RemovedStaleLock() const { return staleLock_; }
  // 8 data bits, no parity, one stop bit at bitsPerSecond; other settings as the driver has them,
  // input raw. false when the driver rejects them.
  bool Configure(uint32_t bitsPerSecond);
  // Reads return at once with what is queued.
  bool SetNonBlockingReads();
  void Close();
  bool IsOpen() const;

  // Bytes queued by the driver, 0 when none or on error.
  int QueueLength();
  // The open device has gone: it hung up (unplugged, or the other end of a terminal closed) or
  // reports an error.
  bool Gone();
  // What WaitForInput waits on: the open device's descriptor (POSIX) or handle (Windows).
  using WaitHandle = intptr_t;
  WaitHandle InputHandle() const;
  // Waits up to timeoutMs until the device of handle has bytes queued, has hung up or fails;
  // true then. Called without any lock: a handle closed meanwhile ends the wait at once.
  static bool WaitForInput(WaitHandle handle, int timeoutMs);
  // Reads up to count queued bytes without waiting; returns bytes read (0 when none, -1 on error).
  int Read(uint8_t* bytes, int count);
  // Writes all count bytes, waiting while the driver's queue is full; returns count, or -1 on
  // an error or when the driver took nothing for kWriteStallMs.
  int Write(const uint8_t* bytes, int count);

private:
  // Records why an Open failed; returns false.
  bool Refuse(OpenFailure failure, long holder = 0);

  OpenFailure failure_ = OpenFailure::None;
  long holder_ = 0;
  std::optional<StaleLock> staleLock_;
  std::string heldDevice_; // its identity in the OpenDeviceRegistry
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(-1);
#else
  int fd_ = -1;
  std::optional<SerialLockFile> lockFile_;
#endif
};

} // namespace vexa

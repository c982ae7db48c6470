#pragma once
// One serial device by port number. Windows: \\.\COM<n>. POSIX: <dir>/ttyUSB<n>, <dir> being
// /dev or the folder named by VEXA_PORT_DIR. Exclusive open (released before closing so the
// port can be opened again), raw 8N1 at the given speed, queue length, reads that never wait,
// writes that complete.
#include <cstdint>
#include <string>

namespace vexa {

class SerialDevice {
public:
  // A write gives up when the driver has taken nothing for this long.
  static constexpr int kWriteStallMs = 5000;

  SerialDevice() = default;
  ~SerialDevice() { Close(); }
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  static std::string PortName(int portNumber);

  // Opens for reading and writing, exclusively, existing devices only. false on failure.
  bool Open(int portNumber);
  // The last Open failed because the device exists but the user may not open it.
  bool OpenDenied() const { return openDenied_; }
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
  // Reads up to count queued bytes without waiting; returns bytes read (0 when none, -1 on error).
  int Read(uint8_t* bytes, int count);
  // Writes all count bytes, waiting while the driver's queue is full; returns count, or -1 on
  // an error or when the driver took nothing for kWriteStallMs.
  int Write(const uint8_t* bytes, int count);

private:
  bool openDenied_ = false;
  std::string heldDevice_;  // its identity in the OpenDeviceRegistry
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(-1);
#else
  int fd_ = -1;
#endif
};

} // namespace vexa

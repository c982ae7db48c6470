#include "os/SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "os/OpenDeviceRegistry.h"

namespace vexa {

namespace {

HANDLE Native(void* handle) { return static_cast<HANDLE>(handle); }

// Binary, no flow control of either kind, no character replaced or dropped, and errors that do
// not stop the driver until they are cleared: every byte passes as it is.
void MakeTransparent(DCB& settings) {
  settings.fBinary = TRUE;
  settings.fParity = FALSE;
  settings.fOutxCtsFlow = FALSE;
  settings.fOutxDsrFlow = FALSE;
  settings.fDtrControl = DTR_CONTROL_ENABLE;
  settings.fDsrSensitivity = FALSE;
  settings.fTXContinueOnXoff = TRUE;
  settings.fOutX = FALSE;
  settings.fInX = FALSE;
  settings.fErrorChar = FALSE;
  settings.fNull = FALSE;
  settings.fRtsControl = RTS_CONTROL_ENABLE;
  settings.fAbortOnError = FALSE;
}

bool Holds8N1At(HANDLE port, uint32_t bitsPerSecond) {
  DCB now{};
  now.DCBlength = sizeof now;
  return GetCommState(port, &now) && now.BaudRate == bitsPerSecond && now.ByteSize == 8 &&
         now.Parity == NOPARITY && now.StopBits == ONESTOPBIT;
}

// Windows refuses a port held by another program with the same error as a missing right; for
// a serial port that means it is in use.
OpenFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return OpenFailure::NoSuchPort;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return OpenFailure::InUse;
    default: return OpenFailure::NotAPort;
  }
}

} // namespace

std::string SerialDevice::PortName(int portNumber) {
  return "\\\\.\\COM" + std::to_string(portNumber);
}

// Share mode 0: no other program opens the port while we hold it. Wine does not enforce that
// for the device files it maps onto COM ports, so within this process the registry does.
bool SerialDevice::Open(const std::string& path) {
  failure_ = OpenFailure::None;
  holder_ = 0;
  if (IsOpen()) return Refuse(OpenFailure::InUse);
  if (!OpenDeviceRegistry::Instance().Claim(path)) return Refuse(OpenFailure::InUse);
  HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    OpenDeviceRegistry::Instance().Release(path);
    return Refuse(FailureOf(error));
  }
  // What the device sent before (the rest of an interrupted transfer) is no answer to this open.
  PurgeComm(port, PURGE_RXCLEAR | PURGE_RXABORT);
  handle_ = port;
  heldDevice_ = path;
  return true;
}

bool SerialDevice::Configure(uint32_t bitsPerSecond) {
  if (!IsOpen()) return false;
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!GetCommState(Native(handle_), &settings)) return false;
  settings.BaudRate = bitsPerSecond;
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  MakeTransparent(settings);
  return SetCommState(Native(handle_), &settings) && Holds8N1At(Native(handle_), bitsPerSecond);
}

// Reads: interval MAXDWORD with both totals 0 returns at once with what is queued, also when
// more is asked for. Writes: each call waits at most kWriteStallMs; Write goes on while the
// driver takes bytes.
bool SerialDevice::SetNonBlockingReads() {
  if (!IsOpen()) return false;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = kWriteStallMs;
  return SetCommTimeouts(Native(handle_), &timeouts) != FALSE;
}

void SerialDevice::Close() {
  if (!IsOpen()) return;
  CloseHandle(Native(handle_));
  handle_ = INVALID_HANDLE_VALUE;
  OpenDeviceRegistry::Instance().Release(heldDevice_);
  heldDevice_.clear();
}

bool SerialDevice::IsOpen() const { return Native(handle_) != INVALID_HANDLE_VALUE; }

// The driver's error bits (overrun, framing) are cleared and ignored.
int SerialDevice::QueueLength() {
  if (!IsOpen()) return 0;
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(Native(handle_), &errors, &status)) return 0;
  return static_cast<int>(std::min<DWORD>(status.cbInQue, INT_MAX));
}

// A device that was unplugged, or a terminal whose other end closed (Wine), makes the driver
// refuse every call on the handle.
bool SerialDevice::Gone() {
  if (!IsOpen()) return false;
  DWORD errors = 0;
  COMSTAT status{};
  return !ClearCommError(Native(handle_), &errors, &status);
}

SerialDevice::WaitHandle SerialDevice::InputHandle() const {
  return reinterpret_cast<WaitHandle>(handle_);
}

// The handle is not overlapped, so a waiting read would hold up every write on it: the queue is
// looked at every few milliseconds instead.
bool SerialDevice::WaitForInput(WaitHandle handle, int timeoutMs) {
  constexpr int kLookMs = 2;
  for (int waited = 0;; waited += kLookMs) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(reinterpret_cast<HANDLE>(handle), &errors, &status) || status.cbInQue > 0)
      return true;
    if (waited >= timeoutMs) return false;
    ::Sleep(kLookMs);
  }
}

int SerialDevice::Read(uint8_t* bytes, int count) {
  if (!IsOpen() || count < 0) return -1;
  if (count == 0) return 0;
  DWORD got = 0;
  if (!ReadFile(Native(handle_), bytes, static_cast<DWORD>(count), &got, nullptr)) return -1;
  return static_cast<int>(got);
}

// A synchronous write returns when all was written or its time-out ran out with part or none of
// it taken (TRUE either way); the count it reports is what the driver took.
int SerialDevice::Write(const uint8_t* bytes, int count) {
  if (!IsOpen() || count < 0) return -1;
  int done = 0;
  while (done < count) {
    DWORD written = 0;
    if (!WriteFile(Native(handle_), bytes + done, static_cast<DWORD>(count - done), &written,
                   nullptr))
      return -1;
    if (written == 0) return -1; // a whole time-out without progress
    done += static_cast<int>(written);
  }
  return done;
}

} // namespace vexa

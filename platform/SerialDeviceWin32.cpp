#include "platform/SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace vexa {

namespace {

constexpr DWORD kReadTotalTimeoutMs = 100;

HANDLE Native(void* handle) { return static_cast<HANDLE>(handle); }

} // namespace

std::string SerialDevice::PortName(int portNumber) {
  return "\\\\.\\COM" + std::to_string(portNumber);
}

// Share mode 0: nobody else, in this process or another, opens the port while we hold it.
bool SerialDevice::Open(int portNumber) {
  openDenied_ = false;
  if (IsOpen()) return false;
  HANDLE port = CreateFileA(PortName(portNumber).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  // Windows refuses a port held by another program with the same error as a missing right, so
  // a refusal is never taken as denied access here.
  if (port == INVALID_HANDLE_VALUE) return false;
  handle_ = port;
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
  return SetCommState(Native(handle_), &settings) != FALSE;
}

// Interval MAXDWORD: a read returns with what is queued. Only queued bytes are ever asked for,
// so the total constant never makes a read wait. No write time-outs: writes complete.
bool SerialDevice::SetNonBlockingReads() {
  if (!IsOpen()) return false;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = kReadTotalTimeoutMs;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;
  return SetCommTimeouts(Native(handle_), &timeouts) != FALSE;
}

void SerialDevice::Close() {
  if (!IsOpen()) return;
  CloseHandle(Native(handle_));
  handle_ = INVALID_HANDLE_VALUE;
}

bool SerialDevice::IsOpen() const { return Native(handle_) != INVALID_HANDLE_VALUE; }

// The driver's error bits are cleared and ignored.
int SerialDevice::QueueLength() {
  if (!IsOpen()) return 0;
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(Native(handle_), &errors, &status)) return 0;
  return static_cast<int>(std::min<DWORD>(status.cbInQue, INT_MAX));
}

// A device that was unplugged makes the driver refuse every call on the handle.
bool SerialDevice::Gone() {
  if (!IsOpen()) return false;
  DWORD errors = 0;
  COMSTAT status{};
  return !ClearCommError(Native(handle_), &errors, &status);
}

int SerialDevice::Read(uint8_t* bytes, int count) {
  if (!IsOpen() || count < 0) return -1;
  DWORD got = 0;
  if (!ReadFile(Native(handle_), bytes, static_cast<DWORD>(count), &got, nullptr)) return -1;
  return static_cast<int>(got);
}

int SerialDevice::Write(const uint8_t* bytes, int count) {
  if (!IsOpen() || count < 0) return -1;
  int done = 0;
  while (done < count) {
    DWORD written = 0;
    if (!WriteFile(Native(handle_), bytes + done, static_cast<DWORD>(count - done), &written,
                   nullptr) ||
        written == 0)
      return -1;
    done += static_cast<int>(written);
  }
  return done;
}

} // namespace vexa

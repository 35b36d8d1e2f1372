#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "platform/Win32SerialPort.h"

#include <windows.h>

#include <algorithm>

namespace ocrelis::platform {

namespace {

using Clock = BufferedPort::Clock;
using std::chrono::milliseconds;

DWORD waitTimeout(Clock::time_point deadline) {
  if (deadline == BufferedPort::kNoDeadline) return INFINITE;
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<milliseconds>(left).count();
  return ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
}

// What the USB serial drivers report once their device has been unplugged; Wine reports the
// hang-up of its tty as a broken pipe to a read and as not ready to a write.
bool isGone(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_BAD_COMMAND || code == ERROR_GEN_FAILURE ||
         code == ERROR_DEVICE_REMOVED || code == ERROR_DEVICE_NOT_CONNECTED ||
         code == ERROR_FILE_NOT_FOUND || code == ERROR_BROKEN_PIPE || code == ERROR_NOT_READY;
}

HANDLE handleOf(void* handle) { return static_cast<HANDLE>(handle); }

}  // namespace

Win32SerialPort::Win32SerialPort()
    : m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_writeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Win32SerialPort::~Win32SerialPort() {
  close();
  for (void* event : {m_stopEvent, m_readEvent, m_writeEvent}) {
    if (event != nullptr) CloseHandle(handleOf(event));
  }
}

bool Win32SerialPort::open(const std::string& device) {
  close();
  forgetFailure();
  if (m_stopEvent == nullptr || m_readEvent == nullptr || m_writeEvent == nullptr) {
    fail(PortStatus::Error, "cannot create the port's events");
    return false;
  }

  // The \\.\ prefix is required from COM10 up and harmless below.
  const std::string path = device.rfind("\\\\.\\", 0) == 0 ? device : "\\\\.\\" + device;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failWin("cannot open " + device, GetLastError());
    return false;
  }
  SetupComm(handle, 4096, 4096);

  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) {
    failWin("cannot read the settings of " + device, GetLastError());
    CloseHandle(handle);
    return false;
  }
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  // DTR and RTS raised, as a POSIX open does: boards of the Arduino kind reset on DTR and
  // then report their model.
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb)) {
    failWin("cannot configure " + device, GetLastError());
    CloseHandle(handle);
    return false;
  }
  // On Windows a read then returns at once with what is buffered, or with the first byte that
  // arrives (fill() does not count on it); the constant (about 49 days) only bounds it, our
  // own waits give the real time limits.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = MAXDWORD - 1;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;
  if (!SetCommTimeouts(handle, &timeouts)) {
    failWin("cannot set the timeouts of " + device, GetLastError());
    CloseHandle(handle);
    return false;
  }
  m_handle = handle;
  return true;
}

bool Win32SerialPort::isOpen() const { return m_handle != nullptr; }

void Win32SerialPort::close() {
  if (m_handle != nullptr) {
    CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
  }
  m_buffer.clear();
}

PortStatus Win32SerialPort::write(std::string_view data, milliseconds timeout) {
  if (const auto status = precheck(); status != PortStatus::Ok) return status;
  // The write timeouts of the port stay zero (none): awaitIo() gives the limit and cancels a
  // write that the driver has not completed by then.
  const auto deadline = deadlineAfter(timeout);
  std::size_t done = 0;
  while (done < data.size()) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = handleOf(m_writeEvent);
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 65536));
    if (!WriteFile(handleOf(m_handle), data.data() + done, chunk, nullptr, &overlapped)) {
      const DWORD code = GetLastError();
      if (code != ERROR_IO_PENDING) return failWin("write failed", code);
    }
    unsigned long written = 0;
    const auto status = awaitIo(&overlapped, m_writeEvent, deadline, written, "write failed");
    if (status == PortStatus::Timeout) m_lastError = "write timed out";
    if (status != PortStatus::Ok) return status;
    if (written == 0) return fail(PortStatus::Error, "write failed: no byte was taken");
    done += written;
  }
  return drain(deadline);
}

// FlushFileBuffers() cannot be released by the stop event, so it is only called once the
// driver's output queue is empty; until then we wait on the stop event in short steps.
PortStatus Win32SerialPort::drain(Clock::time_point deadline) {
  for (;;) {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(handleOf(m_handle), &errors, &stat)) {
      return failWin("cannot read the output queue", GetLastError());
    }
    if (stat.cbOutQue == 0) break;
    if (Clock::now() >= deadline) {
      m_lastError = "write timed out: output not drained";
      return PortStatus::Timeout;
    }
    // One byte takes about 1 ms at 9600 baud.
    const DWORD step = std::clamp<DWORD>(stat.cbOutQue, 1, 20);
    if (WaitForSingleObject(handleOf(m_stopEvent), step) == WAIT_OBJECT_0) {
      return fail(PortStatus::Interrupted, "interrupted");
    }
  }
  if (!FlushFileBuffers(handleOf(m_handle))) {
    return failWin("cannot drain the output", GetLastError());
  }
  return PortStatus::Ok;
}

std::size_t Win32SerialPort::bytesAvailable() {
  if (m_handle == nullptr || m_disconnected) return m_buffer.size();
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(handleOf(m_handle), &errors, &stat)) {
    // Reported by the next blocking call.
    const DWORD code = GetLastError();
    if (isGone(code)) failWin("cannot read the input queue", code);
    return m_buffer.size();
  }
  return m_buffer.size() + stat.cbInQue;
}

void Win32SerialPort::interrupt() {
  if (m_stopEvent != nullptr) SetEvent(handleOf(m_stopEvent));
}

PortStatus Win32SerialPort::fill(Clock::time_point deadline) {
  // The wait is a read of one byte: it ends as soon as a byte arrives, whatever the driver
  // makes of the read timeouts (Wine's serial layer keeps a longer read pending until it is
  // full), and an aborted one-byte read cannot have taken part of its bytes.
  for (;;) {
    char first = 0;
    unsigned long received = 0;
    const auto status = readInto(&first, 1, deadline, received);
    if (received > 0) m_buffer.push_back(first);
    if (status != PortStatus::Ok) return status;
    if (received > 0) break;
    // An empty read means the driver's own (very long) read timeout ran out.
    if (Clock::now() >= deadline) {
      m_lastError = "timed out";
      return PortStatus::Timeout;
    }
  }
  // Then what else is queued, which is there to take at once.
  for (;;) {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(handleOf(m_handle), &errors, &stat) || stat.cbInQue == 0) break;
    char chunk[512];
    const auto size = static_cast<unsigned long>(std::min<DWORD>(stat.cbInQue, sizeof chunk));
    unsigned long received = 0;
    const auto status = readInto(chunk, size, Clock::now() + milliseconds(1000), received);
    m_buffer.append(chunk, received);
    // A byte is in: a time limit is no failure now, the next call sees any other.
    if (status != PortStatus::Ok || received < size) break;
  }
  return PortStatus::Ok;
}

PortStatus Win32SerialPort::readInto(char* into, unsigned long size, Clock::time_point deadline,
                                     unsigned long& received) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = handleOf(m_readEvent);
  if (!ReadFile(handleOf(m_handle), into, size, nullptr, &overlapped)) {
    const DWORD code = GetLastError();
    if (code != ERROR_IO_PENDING) return failWin("read failed", code);
  }
  return awaitIo(&overlapped, m_readEvent, deadline, received, "read failed");
}

PortStatus Win32SerialPort::awaitIo(void* overlappedPtr, void* event, Clock::time_point deadline,
                                    unsigned long& transferred, const char* what) {
  auto* overlapped = static_cast<OVERLAPPED*>(overlappedPtr);
  const HANDLE handle = handleOf(m_handle);
  const HANDLE events[2] = {handleOf(m_stopEvent), handleOf(event)};
  const DWORD woke = WaitForMultipleObjects(2, events, FALSE, waitTimeout(deadline));
  DWORD count = 0;
  if (woke == WAIT_OBJECT_0 + 1) {
    if (!GetOverlappedResult(handle, overlapped, &count, FALSE)) {
      // An abort we did not ask for is the driver giving up on a removed device.
      const DWORD code = GetLastError();
      if (code == ERROR_OPERATION_ABORTED) {
        return fail(PortStatus::Disconnected, std::string(what) + ": device removed");
      }
      return failWin(what, code);
    }
    transferred = count;
    return PortStatus::Ok;
  }
  if (woke != WAIT_OBJECT_0 && woke != WAIT_TIMEOUT) {
    const DWORD code = GetLastError();
    CancelIoEx(handle, overlapped);
    GetOverlappedResult(handle, overlapped, &count, TRUE);
    return failWin("wait failed", code);
  }
  CancelIoEx(handle, overlapped);
  // The operation may have completed before the cancellation, or been aborted with part of
  // its bytes transferred (the count is set either way): keep what it transferred.
  if (!GetOverlappedResult(handle, overlapped, &count, TRUE)) {
    const DWORD code = GetLastError();
    if (code != ERROR_OPERATION_ABORTED) return failWin(what, code);
  }
  transferred = count;
  if (woke == WAIT_OBJECT_0) return fail(PortStatus::Interrupted, "interrupted");
  if (transferred > 0) return PortStatus::Ok;
  m_lastError = "timed out";
  return PortStatus::Timeout;
}

PortStatus Win32SerialPort::precheck() {
  if (m_stopEvent != nullptr && WaitForSingleObject(handleOf(m_stopEvent), 0) == WAIT_OBJECT_0) {
    return fail(PortStatus::Interrupted, "interrupted");
  }
  if (m_handle == nullptr) return fail(PortStatus::Error, "port not open");
  if (m_disconnected) return fail(PortStatus::Disconnected, m_lastError);
  return PortStatus::Ok;
}

PortStatus Win32SerialPort::failWin(const std::string& what, unsigned long code) {
  char text[256] = {};
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                     MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    text[--length] = '\0';
  }
  std::string message = what + ": ";
  if (length > 0) message += std::string(text, length) + " ";
  message += "(Windows error " + std::to_string(code) + ")";
  return fail(isGone(code) ? PortStatus::Disconnected : PortStatus::Error, std::move(message));
}

}  // namespace ocrelis::platform

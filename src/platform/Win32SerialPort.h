#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/BufferedPort.h"

namespace ocrelis::platform {

// Win32 backend: overlapped I/O on the COM handle, each wait also watching a manual-reset
// stop event. interrupt() sets that event and never resets it, so the interruption is
// sticky; the event lives as long as the object, so interrupt() is safe at any time.
// Handles are kept as void* so that this header does not pull in <windows.h>.
class Win32SerialPort final : public BufferedPort {
 public:
  Win32SerialPort();
  ~Win32SerialPort() override;
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  // "COM3" or "\\.\COM12"; closes any device already open first.
  bool open(const std::string& device) override;
  bool isOpen() const override;
  void close() override;

  PortStatus write(std::string_view data, std::chrono::milliseconds timeout) override;
  std::size_t bytesAvailable() override;

  void interrupt() override;

 private:
  PortStatus fill(Clock::time_point deadline) override;
  // One overlapped read of at most `size` bytes into `into`, awaited until the deadline.
  PortStatus readInto(char* into, unsigned long size, Clock::time_point deadline,
                      unsigned long& received);
  PortStatus drain(Clock::time_point deadline);
  // Waits for a started overlapped operation; on timeout or stop it cancels the operation
  // and waits for it to settle, so the buffer it writes to can go out of scope.
  PortStatus awaitIo(void* overlapped, void* event, Clock::time_point deadline,
                     unsigned long& transferred, const char* what);
  PortStatus precheck() override;
  PortStatus failWin(const std::string& what, unsigned long code);

  void* m_handle = nullptr;
  void* m_stopEvent = nullptr;
  void* m_readEvent = nullptr;
  void* m_writeEvent = nullptr;
};

}  // namespace ocrelis::platform

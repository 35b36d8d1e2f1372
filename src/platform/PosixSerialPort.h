#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "platform/BufferedPort.h"

namespace ocrelis::platform {

// termios backend (Linux, macOS). Reads are buffered in user space, so bytesAvailable() is
// the buffered bytes plus what the driver holds. interrupt() writes an eventfd (a self-pipe
// on macOS) that every poll() also watches; it is never drained, so the interruption is
// sticky. The eventfd lives as long as the object, so interrupt() is safe at any time.
class PosixSerialPort final : public BufferedPort {
 public:
  PosixSerialPort();
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  // Closes any device already open first.
  bool open(const std::string& device) override;
  bool isOpen() const override;
  void close() override;

  PortStatus write(std::string_view data, std::chrono::milliseconds timeout) override;
  std::size_t bytesAvailable() override;

  void interrupt() override;

 private:
  // Blocks until the driver holds input or the deadline passes, then moves what it holds
  // into m_buffer. Ok means at least one byte was added.
  PortStatus fill(Clock::time_point deadline) override;
  PortStatus drain(Clock::time_point deadline);
  // Waits for `events` on the port or for an interruption; revents gets the port's events.
  PortStatus waitFor(short events, Clock::time_point deadline, short& revents);
  PortStatus precheck() override;
  PortStatus failErrno(const char* what);

  int m_fd = -1;
  int m_wakeRead = -1;   // eventfd, or the read end of the self-pipe
  int m_wakeWrite = -1;  // the same eventfd, or the write end of the self-pipe
  std::atomic<bool> m_interrupted{false};
};

}  // namespace ocrelis::platform

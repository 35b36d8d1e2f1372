#pragma once

#include <chrono>
#include <string>

#include "platform/InstrumentPort.h"

namespace ocrelis::platform {

// What the port backends (termios, Win32, the virtual instrument) share: the reading half, where
// bytes arrive in a user-space buffer through fill() and single bytes and lines are taken from it,
// so a read that times out loses nothing; and the failure record behind lastError(), with the
// sticky disconnection. Plain C++, so that every backend (the Win32 one included) can stand on it.
class BufferedPort : public InstrumentPort {
 public:
  using Clock = std::chrono::steady_clock;
  // The deadline of a wait without a time limit.
  static constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

  PortStatus waitReadable(std::chrono::milliseconds timeout) final;
  PortStatus readByte(std::uint8_t& out, std::chrono::milliseconds timeout) final;
  // The line, line feed included, may be at most maxLength bytes long.
  PortStatus readLine(std::string& out, std::chrono::milliseconds timeout,
                      std::size_t maxLength) final;
  std::string lastError() const final { return m_lastError; }

 protected:
  // Ok when the port can be read at all (open, not interrupted, not unplugged).
  virtual PortStatus precheck() = 0;
  // Blocks until input arrives or the deadline passes and appends it to m_buffer. Ok means at
  // least one byte was added.
  virtual PortStatus fill(Clock::time_point deadline) = 0;
  // Records the failure for lastError() and returns its status; a Disconnected one stays
  // (m_disconnected) until the next device is opened.
  PortStatus fail(PortStatus status, std::string message);
  // A device is being opened: no failure so far.
  void forgetFailure();

  std::string m_buffer;
  bool m_disconnected = false;
  // Also set without a failure, to say why a wait returned Timeout.
  std::string m_lastError;
};

}  // namespace ocrelis::platform

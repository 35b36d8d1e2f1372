#pragma once

#include <chrono>
#include <string>

#include "platform/InstrumentPort.h"

namespace ocrelis::platform {

// The reading half shared by the port backends: bytes arrive in a user-space buffer through
// fill(), and single bytes and lines are taken from it, so a read that times out loses
// nothing. Plain C++, so that every backend (the Win32 one included) can stand on it.
class BufferedPort : public InstrumentPort {
 public:
  PortStatus waitReadable(std::chrono::milliseconds timeout) final;
  PortStatus readByte(std::uint8_t& out, std::chrono::milliseconds timeout) final;
  // The line, line feed included, may be at most maxLength bytes long.
  PortStatus readLine(std::string& out, std::chrono::milliseconds timeout,
                      std::size_t maxLength) final;

 protected:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

  // Ok when the port can be read at all (open, not interrupted, not unplugged).
  virtual PortStatus precheck() = 0;
  // Blocks until input arrives or the deadline passes and appends it to m_buffer. Ok means at
  // least one byte was added.
  virtual PortStatus fill(Clock::time_point deadline) = 0;
  // Records the failure for lastError() and returns its status.
  virtual PortStatus fail(PortStatus status, std::string message) = 0;

  std::string m_buffer;
};

}  // namespace ocrelis::platform

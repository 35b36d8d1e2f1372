#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ocrelis::platform {

enum class PortStatus { Ok, Timeout, Disconnected, Interrupted, Error };

const char* toString(PortStatus status);

// One blocking serial link to the instrument. It has no thread affinity but is used by one
// thread at a time; ownership passes between threads only at thread start and join.
// interrupt() is the one call that may come from any thread: a blocked call then returns
// Interrupted at once (and so does every later blocking call). Disconnected is sticky.
class InstrumentPort {
 public:
  virtual ~InstrumentPort() = default;

  // Opens the device raw at 9600 baud, 8N1, no flow control. False on failure (see lastError).
  virtual bool open(const std::string& device) = 0;
  virtual bool isOpen() const = 0;
  virtual void close() = 0;

  // Writes every byte and returns once the output has been transmitted. Timeout when the
  // device has not taken it all within `timeout` (a stalled adapter): the bytes already taken
  // are gone, so the link is to be given up.
  virtual PortStatus write(std::string_view data, std::chrono::milliseconds timeout) = 0;
  // Waits until at least one byte can be read.
  virtual PortStatus waitReadable(std::chrono::milliseconds timeout) = 0;
  virtual PortStatus readByte(std::uint8_t& out, std::chrono::milliseconds timeout) = 0;
  // Reads up to and including a line feed (kept in `out`). A line longer than maxLength
  // without a line feed is an Error, so a babbling device cannot exhaust memory.
  virtual PortStatus readLine(std::string& out, std::chrono::milliseconds timeout,
                              std::size_t maxLength) = 0;
  virtual std::size_t bytesAvailable() = 0;

  virtual void interrupt() = 0;
  virtual std::string lastError() const = 0;

  // The clock every time limit of an exchange is measured on: the steady clock, or a test's
  // (the fuzz port's is driven by its input, so that a flood is repeatable).
  virtual std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::now();
  }
};

// Now + timeout on the steady clock; a timeout too long for the clock saturates at the clock's
// end instead of wrapping round, and a timeout of zero or less is now.
std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds timeout);
// The same from a given now (a port's clock).
std::chrono::steady_clock::time_point deadlineAfter(std::chrono::steady_clock::time_point now,
                                                    std::chrono::milliseconds timeout);

}  // namespace ocrelis::platform

#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/InstrumentPort.h"
#include "simulator/VirtualInstrument.h"

namespace ocrelis::simulator {

// The application's side of the virtual instrument's cable, in memory. Replies become
// readable at their due time; a blocked call sleeps on the instrument's condition variable.
// Behaves like the termios backend: interrupt() is sticky for the object's life, a lost link
// is sticky until the next open(), a timeout of zero or less only looks, and a very long one
// waits without limit. isOpen() stays true after an unplug, as a file descriptor would,
// until close().
class VirtualInstrumentPort final : public platform::InstrumentPort {
 public:
  explicit VirtualInstrumentPort(std::shared_ptr<VirtualInstrument> instrument);
  ~VirtualInstrumentPort() override;
  VirtualInstrumentPort(const VirtualInstrumentPort&) = delete;
  VirtualInstrumentPort& operator=(const VirtualInstrumentPort&) = delete;

  // Succeeds only for the instrument's own device name while it is plugged in and no other
  // port has it open. Closes any link already open first.
  bool open(const std::string& device) override;
  bool isOpen() const override;
  void close() override;

  platform::PortStatus write(std::string_view data) override;
  platform::PortStatus waitReadable(std::chrono::milliseconds timeout) override;
  platform::PortStatus readByte(std::uint8_t& out, std::chrono::milliseconds timeout) override;
  // The line, line feed included, may be at most maxLength bytes long.
  platform::PortStatus readLine(std::string& out, std::chrono::milliseconds timeout,
                                std::size_t maxLength) override;
  std::size_t bytesAvailable() override;

  void interrupt() override;
  std::string lastError() const override;

 private:
  using Clock = VirtualInstrument::Clock;

  platform::PortStatus precheck();
  platform::PortStatus fill(Clock::time_point deadline);
  platform::PortStatus fail(platform::PortStatus status, std::string message);

  std::shared_ptr<VirtualInstrument> m_instrument;
  VirtualInstrument::SessionId m_session = 0;
  std::atomic<bool> m_interrupted{false};
  bool m_disconnected = false;
  std::string m_buffer;
  std::string m_lastError;
};

}  // namespace ocrelis::simulator

#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/BufferedPort.h"
#include "simulator/VirtualInstrument.h"

namespace ocrelis::simulator {

// The application's side of the virtual instrument's cable, in memory. Replies become
// readable at their due time; a blocked call sleeps on the instrument's condition variable.
// Behaves like the termios backend: interrupt() is sticky for the object's life, a lost link
// is sticky until the next open(), a timeout of zero or less only looks, and a very long one
// waits without limit. isOpen() stays true after an unplug, as a file descriptor would,
// until close().
class VirtualInstrumentPort final : public platform::BufferedPort {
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

  platform::PortStatus write(std::string_view data, std::chrono::milliseconds timeout) override;
  std::size_t bytesAvailable() override;

  void interrupt() override;

 private:
  platform::PortStatus precheck() override;
  platform::PortStatus fill(Clock::time_point deadline) override;

  std::shared_ptr<VirtualInstrument> m_instrument;
  VirtualInstrument::SessionId m_session = 0;
  std::atomic<bool> m_interrupted{false};
};

}  // namespace ocrelis::simulator
